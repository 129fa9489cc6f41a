import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jointLedger, jointCategoryNames, sharePct } from '../../../../Data/static/js/model/ledger.js';

test('the ledger sets each of the period\u2019s own categories against what was spent from it', () => {
  const period = {
    joint_allocated: { Bills: 800, Food: 400 },
    joint_share_pct: { Bills: 60, Food: 50, House: 40 },
    joint_transactions: [{ category: 'Bills', amount: 100.1 }, { category: 'Bills', amount: 0.2 },
      { category: 'Pets', amount: 12 }],
    joint_leftover: 10,
  };
  const ledger = jointLedger(period);
  assert.deepEqual(ledger.rows.map((r) => [r.name, r.allocated, r.spent, r.remaining, r.sharePct, r.userShare]), [
    ['Bills', 800, 100.3, 699.7, 60, 480], ['Food', 400, 0, 400, 50, 200],
    ['House', 0, 0, 0, 40, 0], ['Pets', 0, 12, -12, 50, 0]]);
  assert.equal(ledger.allocated, 1200);
  assert.equal(ledger.spent, 112.3);
  assert.equal(ledger.leftover, 10);
  assert.deepEqual(jointCategoryNames(null), []);
  assert.deepEqual(jointCategoryNames({ joint_allocated: [], joint_transactions: [null, { category: 5 }] }), []);
  assert.equal(sharePct({ joint_share_pct: { Bills: 0 } }, 'Bills'), 0);
});
