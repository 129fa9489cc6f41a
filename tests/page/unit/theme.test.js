import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolveTheme, themeChoice, THEME_KEY } from '../../../Data/static/js/core/theme.js';

test('a chosen theme wins over the system; following the system takes its setting', () => {
  for (const [choice, systemLight, expected] of [
    ['light', false, 'light'], ['dark', true, 'dark'],
    ['system', true, 'light'], ['system', false, 'dark'],
    [undefined, true, 'light'], ['purple', false, 'dark'],
  ]) assert.equal(resolveTheme(choice, systemLight), expected, `${choice} with the system ${systemLight ? 'light' : 'dark'}`);
});

test('a stored choice is read back; anything else, or storage that refuses, means follow the system', () => {
  const storage = (value) => ({ getItem: (k) => (k === THEME_KEY ? value : null) });
  assert.equal(themeChoice(storage('light')), 'light');
  assert.equal(themeChoice(storage('dark')), 'dark');
  assert.equal(themeChoice(storage('LIGHT')), 'system');
  assert.equal(themeChoice(storage(null)), 'system');
  assert.equal(themeChoice({ getItem: () => { throw new Error('denied'); } }), 'system');
  assert.equal(themeChoice(undefined), 'system');
});
