// The household's monthly bills as the page shows them: each bill's due day
// in words, and the listing of next due dates the service works out.
import { fval, wholeOr } from '../core/numbers.js';
import { friendlyDate } from '../core/format.js';
import { isObject, textOf } from './values.js';

export const billsOf = (doc) => (isObject(doc) && Array.isArray(doc.bill_reminders) ? doc.bill_reminders : []);

// "1st", "2nd", "23rd", "11th".
export function ordinal(n) {
  const tens = Math.abs(n) % 100;
  const suffix = tens >= 11 && tens <= 13 ? 'th' : ['th', 'st', 'nd', 'rd'][Math.abs(n) % 10] || 'th';
  return `${n}${suffix}`;
}

// A bill's due day as the listing reads it (the 1st when it has none), or null
// when it names no day of the month.
export function dueDay(bill) {
  if (!isObject(bill) || !('due_day' in bill)) return 1;
  const d = wholeOr(bill.due_day, null);
  return d !== null && d >= 1 ? d : null;
}

export function dueDayText(bill) {
  const d = dueDay(bill);
  if (d === null) return 'no day of the month';
  if (d > 31) return 'the last day of each month';
  return d > 28 ? `the ${ordinal(d)}, or the month\u2019s last day` : `the ${ordinal(d)} of each month`;
}

function whenText(days) {
  if (days === 0) return 'today';
  if (days === 1) return 'tomorrow';
  return `in ${days} days`;
}

// The listing of next due dates, soonest first; bills due the same day keep
// their stored order.
export function upcomingRows(entries) {
  const rows = (Array.isArray(entries) ? entries : []).filter(isObject).map((b, order) => {
    const days = wholeOr(b.days_until, null);
    return {
      key: order,
      name: textOf(b.name),
      category: textOf(b.category),
      amount: fval(b.amount),
      nextDate: textOf(b.next_date),
      date: friendlyDate(b.next_date),
      days,
      when: days === null ? '' : whenText(days),
    };
  });
  return rows.sort((a, b) => (a.days ?? Infinity) - (b.days ?? Infinity));
}
