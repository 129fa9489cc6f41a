import { test } from 'node:test';
import assert from 'node:assert/strict';
import { followStored, typingIn } from '../../../Data/static/js/ui/draft.js';
import { fval } from '../../../Data/static/js/core/numbers.js';

const amount = (a, b) => fval(a) === fval(b);
const text = (a, b) => a === b;

test('after a change a field shows what is stored unless the user is typing an edit of their own', () => {
  const cases = [
    // [what happened, draft, before, stored, typing, same, shown]
    ['saved from the field earlier, then a top-up raised it', '800', '800.00', '1600.00', false, amount, '1600.00'],
    ['an undo brought back the old amount', '150', '150.00', '100.00', false, amount, '100.00'],
    ['an unsaved edit in a field not being typed in', '900', '800.00', '800.00', false, amount, '800.00'],
    ['typing an edit while something else changed it', '950', '800.00', '1600.00', true, amount, '950'],
    ['typing, the field untouched: its text stands for the old value', '800', '800.00', '1600.00', true, amount, '1600.00'],
    ['typing, and the save stored what was typed', '900', '800.00', '900.00', true, amount, '900'],
    ['texts compare exactly', 'Rent ', 'Rent', 'Rent', true, text, 'Rent '],
    ['notes replaced by an undo while not typing', 'new notes', 'new notes', 'old notes', false, text, 'old notes'],
  ];
  for (const [what, draft, before, stored, typing, same, shown] of cases) {
    assert.equal(followStored({ draft, before, stored, typing, same }), shown, what);
  }
});

test('typing means the focus is in a text control inside the field', () => {
  const el = (tagName, inside = true) => ({ tagName, isContentEditable: false, inside });
  const form = { contains: (e) => e.inside };
  assert.equal(typingIn(form, el('INPUT')), true);
  assert.equal(typingIn(form, el('TEXTAREA')), true);
  assert.equal(typingIn(form, el('BUTTON')), false, 'its Save button is not typing');
  assert.equal(typingIn(form, el('INPUT', false)), false, 'another form\u2019s field');
  assert.equal(typingIn(null, el('INPUT')), false);
  assert.equal(typingIn(form, null), false);
});
