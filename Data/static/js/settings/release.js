// What a release check means for the user: whether the latest release is newer
// than the installed version, whether it can be installed, and its failures in
// plain words.

// The numbers of a version ("v1.10.2W" -> [1, 10, 2]).
function numbersOf(version) {
  return (typeof version === 'string' ? version.match(/\d+/g) || [] : []).map(Number);
}

// -1, 0 or 1 as version a is older than, the same as or newer than b; null
// when their numbers do not tell (no numbers, or equal numbers and different
// texts).
export function compareVersions(a, b) {
  if (a === b) return 0;
  const x = numbersOf(a);
  const y = numbersOf(b);
  if (!x.length || !y.length) return null;
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] ?? 0) - (y[i] ?? 0);
    if (d !== 0) return d > 0 ? 1 : -1;
  }
  return null;
}

// The check's answer as the screen tells it: kind is 'current', 'newer',
// 'older' or 'other'; installable when there is a newer (or not comparable)
// version with a package to install.
export function releaseStatus(check) {
  const latest = typeof check.latest === 'string' ? check.latest : '';
  const current = typeof check.current === 'string' ? check.current : '';
  const hasPackage = typeof check.zip_url === 'string' && check.zip_url !== '';
  if (!latest) {
    return { kind: 'other', installable: false, text: 'The release service named no version, so there is nothing to install.' };
  }
  const order = compareVersions(latest, current);
  if (order === 0) return { kind: 'current', installable: false, text: `You have the latest version, ${current}.` };
  if (order === -1) {
    return { kind: 'older', installable: false,
      text: `You have ${current}, which is newer than the latest release, ${latest}. Nothing to install.` };
  }
  const offer = order === 1 ? `Version ${latest} is available. You have ${current}.`
    : `Version ${latest} is the latest release. You have ${current}.`;
  return hasPackage ? { kind: order === 1 ? 'newer' : 'other', installable: true, text: offer }
    : { kind: order === 1 ? 'newer' : 'other', installable: false, text: `${offer} This release has no package to install.` };
}

// A failed check, in plain words. The service answers a failure of the
// release service with its own description: an HTTP status when the release
// service answered with one, otherwise most often no connection at all.
export function checkFailure(error) {
  if (error && typeof error.refusal === 'string') {
    const status = /^HTTP \d{3}/.test(error.refusal);
    return {
      text: status
        ? 'Velmora could not check for updates: the release service answered with an error. Try again later. Nothing was changed.'
        : 'Velmora could not check for updates: it could not reach the release service. Check that this computer is ' +
          'connected to the internet, then try again. Nothing was changed.',
      detail: error.refusal,
    };
  }
  return { text: String(error && error.message || error), detail: '' };
}

// A failed install, in plain words.
export function installFailure(error) {
  if (error && typeof error.refusal === 'string' && error.status !== 400) {
    return {
      text: 'The update could not be installed. Velmora keeps the version it had; some of its page files may already ' +
        'be replaced, and installing again completes them.',
      detail: error.refusal,
    };
  }
  return { text: String(error && error.message || error), detail: '' };
}
