import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fval, round2, sumOf, wholeOr } from '../../../Data/static/js/core/numbers.js';

test('fval reads amounts as the service does', () => {
  const cases = [
    ['12.50', 12.5], [' 7 ', 7], ['.5', 0.5], ['1e3', 1000], ['1,234.50', 0], ['\u2014', 0], ['', 0],
    [null, 0], [undefined, 0], [true, 1], [false, 0], [[1], 0], [{}, 0], ['inf', 0], ['1e400', 0],
    ['0x10', 0], ['£5', 0], [-3.25, -3.25], ['-2', -2], ['+4.', 4],
  ];
  for (const [input, want] of cases) assert.equal(fval(input), want, `fval(${JSON.stringify(input)})`);
});

test('round2 rounds the exact double, ties to even', () => {
  const cases = [
    [1.1 + 2.2, 3.3], [0.125, 0.12], [0.375, 0.38], [2.675, 2.67], [10.555, 10.55], [-0.125, -0.12],
    [0.625, 0.62], [1.005, 1], [24, 24], [40 * 60 / 100, 24], [33.333333, 33.33], [-0.001, 0], [0, 0],
    [1234567.895, 1234567.9], [NaN, 0],
  ];
  for (const [input, want] of cases) assert.equal(round2(input), want, `round2(${input})`);
  assert.ok(Object.is(round2(-0.001), 0), 'a rounded -0 is 0');
});

test('sumOf adds what each entry holds, whatever its form', () => {
  assert.equal(sumOf([{ amount: 1.5 }, { amount: '2.5' }, { amount: 'x' }, null, {}]), 4);
  assert.equal(sumOf(undefined), 0);
  assert.equal(sumOf([{ value: 3 }], 'value'), 3);
});

test('wholeOr reads whole numbers and falls back', () => {
  assert.equal(wholeOr(85.9, 80), 85);
  assert.equal(wholeOr('85', 80), 85);
  assert.equal(wholeOr('8.5', 80), 80);
  assert.equal(wholeOr(null, 80), 80);
});

test('typed amounts read the same in every engine, and what is no number is refused', async () => {
  const { readAmount, amountValue } = await import('../../../Data/static/js/core/numbers.js');
  const read = [
    ['2500.50', 2500.5], ['2,500.50', 2500.5], ['1,234,567', 1234567], [' 12 ', 12], ['\u00a07.5', 7.5],
    ['.5', 0.5], ['5.', 5], ['-3.20', -3.2], ['\u22123.20', -3.2], ['+4', 4], ['0', 0], ['-0', 0],
    ['999,999.999', 999999.999], ['007', 7], [12.5, 12.5],
  ];
  for (const [text, want] of read) assert.deepEqual(readAmount(text), { value: want }, JSON.stringify(text));
  for (const text of ['', '   ', null, undefined]) assert.deepEqual(readAmount(text), { value: 0, empty: true }, String(text));

  const notNumbers = ['abc2,5OO.50', '2,5OO.50', '25.50abc', 'abc', '.', '-', '1.2.3', '1e3', '£5', '5 000', '0x10',
    '1,2', 'Infinity', 'NaN', '--1', '5-', ',500', '500,'];
  for (const text of notNumbers) {
    const r = readAmount(text);
    assert.ok(r.error && r.value === undefined, `${JSON.stringify(text)} is refused`);
    assert.equal(amountValue(text), 0, `${JSON.stringify(text)} is never read as a part of itself`);
  }
  // commas in the wrong places get words of their own
  for (const text of ['2,50', '25,00.50', '1,2345', '12,34,567']) assert.match(readAmount(text).error, /Commas/, text);
  assert.match(readAmount('abc2,5OO.50').error, /digits/);
  assert.match(readAmount('9'.repeat(400)).error, /too large/);
  assert.equal(amountValue('2,500.50'), 2500.5);
});

test('an amount field also wants pence at most and nothing below its least', async () => {
  const { amountProblem } = await import('../../../Data/static/js/core/numbers.js');
  for (const [text, min, want] of [
    ['12.50', undefined, ''], ['', '0', ''], ['2,500.5', undefined, ''], ['-1', undefined, ''],
    ['12.505', undefined, /two digits/], ['-1', '0', /below 0/], ['0', '0', ''], ['abc', '0', /digits/],
  ]) {
    const got = amountProblem(text, { min });
    if (want === '') assert.equal(got, '', text);
    else assert.match(got, want, text);
  }
});

test('typed amounts follow the locale\'s decimal sign and groups', async () => {
  const { readAmount } = await import('../../../Data/static/js/core/numbers.js');
  const cases = [
    // [locale, text, value or an error that matches]
    ['de-DE', '2.500,50', 2500.5], ['de-DE', '2500,5', 2500.5], ['de-DE', '1.234', 1234], ['de-DE', '\u22123,20', -3.2],
    ['de-DE', '2.5', /Points go only between thousands, as in 2\.500,50/], ['de-DE', '2,500.50', /such as 2500,50/],
    ['sv-SE', '2 500,50', 2500.5], ['sv-SE', '2\u00a0500,50', 2500.5], ['sv-SE', '2\u202f500,50', 2500.5],
    ['sv-SE', '2.5', 2.5], ['sv-SE', '25 00', /Spaces go only between thousands/], ['sv-SE', '2,500.50', /such as/],
    ['en-GB', '2,500.50', 2500.5], ['en-GB', '2,5', /Commas/], ['en-GB', '2 500', /such as 2500\.50 or 2,500\.50/],
    ['ja-JP', '123,456', 123456],
  ];
  for (const [locale, text, want] of cases) {
    const r = readAmount(text, locale);
    if (want instanceof RegExp) assert.match(r.error || '', want, `${locale} ${JSON.stringify(text)}`);
    else assert.deepEqual(r, { value: want }, `${locale} ${JSON.stringify(text)}`);
  }
  // A number (a stored value) reads the same in every locale.
  assert.deepEqual(readAmount(1234.5, 'de-DE'), { value: 1234.5 });
});

test('an amount field allows two digits after the locale\'s decimal sign', async (t) => {
  const { amountProblem, setLocale } = await import('../../../Data/static/js/core/numbers.js');
  t.after(() => setLocale(undefined));
  setLocale('de-DE');
  assert.equal(amountProblem('1.234,56'), '');
  assert.equal(amountProblem('1.234'), '', 'a point that groups is no decimal sign');
  assert.match(amountProblem('12,345'), /two digits/);
  assert.equal(amountProblem(12.5), '');
  setLocale('en-GB');
  assert.match(amountProblem('12.345'), /two digits/);
  assert.equal(amountProblem('12,345'), '');
});

test('a system without a language of its own is read as en-US, not the POSIX locale', async () => {
  const { systemLocale } = await import('../../../Data/static/js/core/numbers.js');
  assert.equal(systemLocale('en-US-u-va-posix'), 'en-US');
  assert.equal(systemLocale('en-US-POSIX'), 'en-US');
  // Any real locale is left to Intl.
  assert.equal(systemLocale('de-DE'), undefined);
  assert.equal(systemLocale('en-GB'), undefined);
});
