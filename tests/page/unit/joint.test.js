import { test } from 'node:test';
import assert from 'node:assert/strict';
import { topupPreview, topupAllocations } from '../../../Data/static/js/joint/topup.js';

const BILLS_60 = { joint_share_pct: { Bills: 60 }, joint_allocated: { Bills: 100 } };

test('a top-up preview splits as the service will book it', () => {
  // The worked example: you 30, partner 20, all 40 into Bills at a 60% share.
  let p = topupPreview(BILLS_60, 30, 20, [['Bills', 40]]);
  assert.deepEqual(p.rows, [{ category: 'Bills', amount: 40, sharePct: 60, userPart: 24 }]);
  assert.equal(p.userPart, 24);
  assert.equal(p.leftoverAdded, 10);

  // Two categories, one without a share (50), nothing left over.
  p = topupPreview(BILLS_60, 30, 30, [['Bills', 40], ['Food', 20]]);
  assert.deepEqual(p.rows.map((r) => r.userPart), [24, 10]);
  assert.equal(p.userPart, 34);
  assert.equal(p.leftoverAdded, 0);

  // Only the partner pays in: nothing is booked as the user's.
  p = topupPreview(BILLS_60, 0, 40, [['Bills', 40]]);
  assert.equal(p.userPart, 0);

  // A negative member counts against the leftover but receives nothing.
  p = topupPreview(BILLS_60, 15, 15, [['Bills', 40], ['Food', -10]]);
  assert.deepEqual(p.rows.map((r) => r.category), ['Bills']);
  assert.equal(p.leftoverAdded, 0);

  // Portions are rounded half to even on the exact product.
  p = topupPreview({ joint_share_pct: { A: 12.5 } }, 1, 0, [['A', 1]]);
  assert.equal(p.rows[0].userPart, 0.12);

  // More given to the categories than paid in shows as a shortfall.
  p = topupPreview(BILLS_60, 10, 0, [['Bills', 25]]);
  assert.equal(p.unallocated, -15);
});

test('a top-up sends only the categories given an amount', () => {
  assert.deepEqual(topupAllocations([['Bills', '40'], ['Food', ''], ['House', '0']]), { Bills: 40 });
});

test('a transfer\u2019s type reads plainly, a top-up\u2019s with its parts as amounts', async () => {
  const { transferTypeText } = await import('../../../Data/static/js/joint/topup.js');
  for (const [type, want] of [
    ['Top-Up (Me: 700.00, Partner: 600.00)', 'Top-up \u2014 Me £700.00, Partner £600.00'],
    ['Top-Up (Me: 1234.50)', 'Top-up \u2014 Me £1,234.50'],
    ['Top-Up (Partner: 7.00)', 'Top-up \u2014 Partner £7.00'],
    ['Top-Up ()', 'Top-up'],
    // anything else is shown as it is stored
    ['Joint (Bills) \u2192 Personal Income + Visa', 'Joint (Bills) \u2192 Personal Income + Visa'],
    ['Top-Up (Me: lots)', 'Top-Up (Me: lots)'],
    ['Top-Up (Me: 1.00, Them: 2.00)', 'Top-Up (Me: 1.00, Them: 2.00)'],
    ['top-up (Me: 1.00)', 'top-up (Me: 1.00)'],
    [5, '5'], [null, ''], [undefined, ''],
  ]) assert.equal(transferTypeText(type, '£'), want, String(type));
});
