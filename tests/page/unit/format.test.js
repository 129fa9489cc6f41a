import { test } from 'node:test';
import assert from 'node:assert/strict';
import { money, friendlyDate, longDate, parseDate, addMonth, addDays, percent, plainAmount, useCurrency, typedDate, readTypedDate,
  dateOrder } from '../../../Data/static/js/core/format.js';
import { setLocale } from '../../../Data/static/js/core/numbers.js';

test('money shows the symbol and two decimals', () => {
  const cases = [
    [[1234.5, '\u00a3'], '\u00a31,234.50'],
    [[-3.2, '\u00a3'], '\u2212\u00a33.20'],
    [[0.125, '$'], '$0.12'],
    [[1e6, '\u20ac'], '\u20ac1,000,000.00'],
    [['12.5', '\u00a3'], '\u00a312.50'],
    [['oops', '\u00a3'], '\u00a30.00'],
    [[99.5, 'kr'], 'kr\u00a099.50'],
    [[-0.001, '\u00a3'], '\u00a30.00'],
    [[7, ''], '7.00'],
  ];
  for (const [[v, s], want] of cases) assert.equal(money(v, s), want, `money(${v}, ${s})`);
  assert.equal(plainAmount(2.675), '2.67');
});

test('dates read in a friendly form, from either stored form', (t) => {
  setLocale('en-GB');
  t.after(() => setLocale(undefined));
  assert.equal(friendlyDate('2025-03-05'), '5 Mar 2025');
  assert.equal(friendlyDate('2025-3-5'), '5 Mar 2025');
  assert.equal(friendlyDate('05/03/2025'), '5 Mar 2025');
  assert.equal(friendlyDate('2025-02-30'), '2025-02-30');
  assert.equal(friendlyDate('soon'), 'soon');
  assert.equal(friendlyDate(null), '');
  assert.equal(parseDate('2024-02-29').d, 29);
  assert.equal(parseDate('2025-02-29'), null);
});

test('month steps hold to the month end', () => {
  assert.deepEqual(addMonth({ y: 2025, m: 1, d: 31 }), { y: 2025, m: 2, d: 28 });
  assert.deepEqual(addMonth({ y: 2025, m: 12, d: 5 }), { y: 2026, m: 1, d: 5 });
  assert.deepEqual(addDays({ y: 2025, m: 3, d: 1 }, -1), { y: 2025, m: 2, d: 28 });
});

test('percentages drop needless decimals', () => {
  assert.equal(percent(50), '50%');
  assert.equal(percent(33.333), '33.3%');
});

test('"newest first" lists go by date, the later entry first on one day, unreadable dates last', async () => {
  const { newestFirst } = await import('../../../Data/static/js/core/format.js');
  // entry order: [name, stored date]; both stored forms occur (expenses and joint transactions)
  const entries = [
    ['a', '2025-03-10'], ['b', '02/03/2025'], ['c', 'soon'], ['d', '2025-03-10'], ['e', '2025-03-01'],
    ['f', '15/03/2025'], ['g', null], ['h', '10/03/2025'],
  ];
  assert.deepEqual(newestFirst(entries, (e) => e[1]).map((e) => e[0]), ['f', 'h', 'd', 'a', 'b', 'e', 'g', 'c']);
  assert.deepEqual(newestFirst([], (e) => e), []);
  assert.deepEqual(entries.map((e) => e[0]).join(''), 'abcdefgh', 'the stored list is left as it is');
});

test('amounts read in the household currency as the locale writes it', (t) => {
  t.after(() => { useCurrency(null); setLocale(undefined); });
  const cases = [
    // [locale, code, value, shown]
    ['en-GB', 'GBP', 1234.5, '\u00a31,234.50'],
    ['en-GB', 'GBP', -3.2, '\u2212\u00a33.20'],
    ['en-GB', 'GBP', -0.001, '\u00a30.00'],
    ['en-GB', 'GBP', '2.675', '\u00a32.67'],
    ['de-DE', 'EUR', 1234.5, '1.234,50\u00a0\u20ac'],
    ['de-DE', 'EUR', -1234.5, '\u22121.234,50\u00a0\u20ac'],
    ['sv-SE', 'SEK', 1234.5, '1\u00a0234,50\u00a0kr'],
    ['sv-SE', 'SEK', -1234.5, '\u22121\u00a0234,50\u00a0kr'],
    ['ja-JP', 'JPY', 123456, '\uffe5123,456'],
    ['ja-JP', 'JPY', 0.4, '\uffe50'],
    ['ja-JP', 'JPY', -0.4, '\uffe50'],
    ['en-GB', 'SEK', 99.5, 'SEK\u00a099.50'],
  ];
  for (const [locale, code, value, shown] of cases) {
    setLocale(locale);
    useCurrency({ code, symbol: 'ignored', name: '' });
    assert.equal(money(value, '\u00a3'), shown, `${locale} ${code} ${value}`);
  }
  // A preview shows another currency without changing the household's.
  setLocale('en-GB');
  useCurrency({ code: 'GBP' });
  assert.equal(money(5, '', { code: 'EUR', locale: 'de-DE' }), '5,00\u00a0\u20ac');
  assert.equal(money(5, '\u00a3'), '\u00a35.00');
  // A stored code Intl cannot use falls back to the stored symbol.
  for (const bad of ['gbp', 'GB', '', 5, null]) {
    useCurrency({ code: bad, symbol: '\u00a3' });
    assert.equal(money(1234.5, '\u00a3'), '\u00a31,234.50', String(bad));
  }
  setLocale('de-DE');
  assert.equal(money(1234.5, 'kr'), 'kr\u00a01.234,50');
  assert.equal(plainAmount(1234.5), '1234,50', 'an amount field starts in the locale\'s form');
});

test('dates read and are typed in the locale\'s order', (t) => {
  t.after(() => setLocale(undefined));
  const cases = [
    // [locale, hint, typed form of 2025-03-05, friendly, long]
    ['en-GB', 'dd/mm/yyyy', '05/03/2025', '5 Mar 2025', '5 March 2025'],
    ['en-US', 'mm/dd/yyyy', '03/05/2025', 'Mar 5, 2025', 'March 5, 2025'],
    ['de-DE', 'dd.mm.yyyy', '05.03.2025', '5. M\u00e4rz 2025', '5. M\u00e4rz 2025'],
    ['sv-SE', 'yyyy-mm-dd', '2025-03-05', '5 mars 2025', '5 mars 2025'],
    ['ja-JP', 'yyyy/mm/dd', '2025/03/05', '2025\u5e743\u67085\u65e5', '2025\u5e743\u67085\u65e5'],
  ];
  for (const [locale, hint, typed, friendly, long] of cases) {
    setLocale(locale);
    assert.equal(dateOrder().hint, hint, locale);
    assert.equal(typedDate('2025-03-05'), typed, locale);
    assert.equal(readTypedDate(typed), '2025-03-05', locale);
    assert.equal(readTypedDate('2025-03-05'), '2025-03-05', `${locale}: the day form always reads`);
    assert.equal(friendlyDate('2025-03-05'), friendly, locale);
    assert.equal(longDate({ y: 2025, m: 3, d: 5 }), long, locale);
  }
  setLocale('en-GB');
  const read = [
    ['5/3/2025', '2025-03-05'], [' 05.03.2025 ', '2025-03-05'], ['5 3 2025', '2025-03-05'], ['29/02/2024', '2024-02-29'],
    ['29/02/2025', null], ['31/04/2025', null], ['13/13/2025', null], ['05/03/25', null], ['2025/03/05', null],
    ['5/3', null], ['soon', null], ['', null], [null, null], ['05/03/2025/1', null],
  ];
  for (const [text, want] of read) assert.equal(readTypedDate(text), want, JSON.stringify(text));
  assert.equal(readTypedDate('03/05/2025', 'en-US'), '2025-03-05', 'the month first where the locale puts it first');
  assert.equal(typedDate('soon'), 'soon');
  assert.equal(typedDate(''), '');
});
