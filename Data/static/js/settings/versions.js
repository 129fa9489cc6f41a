// The versions of the household that Velmora keeps (each the household as it
// stood just before a change), as the Settings list shows them: by day, newest
// first, each with its time, its size and the change that replaced it.
import { friendlyDate } from '../core/format.js';
import { changeLabel } from '../core/changes.js';

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const TIME = /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2}):(\d{2})$/;

// A file's size as a person reads it: "812 bytes", "12.3 kB", "6.7 MB".
export function sizeText(bytes) {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes < 0) return '';
  if (bytes < 1000) return `${bytes} ${bytes === 1 ? 'byte' : 'bytes'}`;
  // The next unit once the figure would round to 1000 of this one.
  for (const [unit, size] of [['kB', 1e3], ['MB', 1e6]]) {
    if (bytes / size < 999.95) return `${(bytes / size).toFixed(1)} ${unit}`;
  }
  return `${(bytes / 1e9).toFixed(1)} GB`;
}

// The days of GET /api/versions as rows: [{day, label, versions: [{id, time,
// when, size, before}]}], in the order given. A version's time reads to the
// minute ("14:03"), to the second where another version of its day shares the
// minute; when names the moment whole ("5 Mar 2025 at 14:03"). Entries the page
// cannot read (no whole-number id, no time) are left out, and so are days
// left empty.
export function versionDays(answer) {
  const days = isRecord(answer) && Array.isArray(answer.days) ? answer.days : [];
  const out = [];
  for (const d of days) {
    if (!isRecord(d) || !Array.isArray(d.versions)) continue;
    const read = d.versions
      .filter((v) => isRecord(v) && Number.isInteger(v.id) && typeof v.time === 'string' && TIME.test(v.time))
      .map((v) => {
        const [, day, hh, mm, ss] = TIME.exec(v.time);
        return { v, day, minute: `${hh}:${mm}`, second: `${hh}:${mm}:${ss}` };
      });
    if (!read.length) continue;
    const perMinute = new Map();
    for (const r of read) perMinute.set(`${r.day} ${r.minute}`, (perMinute.get(`${r.day} ${r.minute}`) || 0) + 1);
    const versions = read.map((r) => {
      const time = perMinute.get(`${r.day} ${r.minute}`) > 1 ? r.second : r.minute;
      return {
        id: r.v.id,
        time,
        when: `${friendlyDate(r.day)} at ${time}`,
        size: sizeText(r.v.size),
        before: changeLabel(r.v.route, 'a change'),
      };
    });
    const day = typeof d.day === 'string' ? d.day : read[0].day;
    out.push({ day, label: friendlyDate(day), versions });
  }
  return out;
}
