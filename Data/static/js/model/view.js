// What every screen needs from the view of the household, read once per view.
import { currencySymbol, useCurrency } from '../core/format.js';
import { currentName, currentPeriod, activeProfile, activeSlot, isLocked, activePosition } from './periods.js';
import { isObject } from './values.js';

const texts = (v) => (Array.isArray(v) ? v.filter((x) => typeof x === 'string') : []);

const DEFAULT_ACCENT = '#00c48c';

export function accentOf(profile) {
  const a = profile && profile.accent;
  return typeof a === 'string' && /^#[0-9a-fA-F]{6}$/.test(a) ? a : DEFAULT_ACCENT;
}

// doc is the document as the view holds it (its current period only); index
// is the view's index of every period.
export function makeView(doc, index = []) {
  const d = isObject(doc) ? doc : {};
  const config = isObject(d.config) ? d.config : {};
  const period = currentPeriod(d);
  const profile = activeProfile(d);
  const slot = activeSlot(d, period);
  const cards = profile && Array.isArray(profile.cards) ? profile.cards.filter(isObject) : [];
  // Every amount on screen reads in the household's currency from here on.
  useCurrency(d.currency);
  return {
    doc: d,
    index: Array.isArray(index) ? index : [],
    setupDone: d.setup_done === true,
    symbol: currencySymbol(d.currency),
    userName: typeof d.user_name === 'string' ? d.user_name : '',
    config: {
      joint: texts(config.joint_categories),
      personal: texts(config.personal_categories),
      savings: texts(config.savings_types),
    },
    periodName: currentName(d),
    period,
    locked: isLocked(period),
    profile,
    profileIndex: activePosition(d),
    accent: accentOf(profile),
    slot,
    cards,
    cardNames: cards.map((c) => c.name).filter((n) => typeof n === 'string' && n),
    goals: Array.isArray(d.goals) ? d.goals.filter(isObject) : [],
  };
}
