// The layer checker passes on the page as it is, and names the file, the line
// and the rule of an import planted against the layers in a copy of it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkTree, JS_ROOT } from '../layers/check_imports.mjs';

const CHECKER = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../layers/check_imports.mjs');

// A copy of the page's modules in a temporary folder, removed after the test.
function copyOfTree(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-layers-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const root = path.join(dir, 'js');
  fs.cpSync(JS_ROOT, root, { recursive: true });
  return root;
}

// Puts text at the top of a module of the copy (creating it if new), so that
// what is planted starts on line 1.
function plant(root, file, text) {
  const target = path.join(root, file);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  const before = fs.existsSync(target) ? fs.readFileSync(target, 'utf8') : '';
  fs.writeFileSync(target, `${text}\n${before}`);
}

test('the page\u2019s imports point one way', () => {
  assert.deepEqual(checkTree(), []);
});

test('an import against the layers is named by file, line and rule', async (t) => {
  const cases = [
    ['core/format.js', "import { PeriodBar } from '../periods/period_bar.js';", /from core\/ to the screen folder periods\/: core\/ imports only core/],
    ['core/store.js', "import { currentName } from '../model/periods.js';", /from core\/ to model\/: core\/ imports only core/],
    ['model/periods.js', "import { html } from '../lib.js';", /from model\/ to lib: model\/ imports only model, core/],
    ['model/budget.js', "import { Card } from '../ui/controls.js';", /from model\/ to ui\//],
    ['ui/controls.js', "import { Expenses } from '../personal/expenses.js';", /from ui\/ to the screen folder personal\//],
    ['lib.js', "import { api } from './core/api.js';", /from lib to core\/: lib imports only vendor/],
    ['overview/overview.js', "import {\n  topupPreview,\n} from '../joint/topup.js';",
      /from the screen folder overview\/ to the screen folder joint\/: a screen .* never another screen/],
    ['trends/trends.js', "export { Expenses } from '../personal/expenses.js';", /to the screen folder personal\//],
    ['settings/settings.js', "const later = () => import('../joint/joint.js');", /to the screen folder joint\//],
    ['household/household.js', "import { SetupWizard } from '../setup/wizard.js';", /to the screen folder setup\//],
    ['model/view.js', "import { h } from '../../vendor/preact/preact.mjs';", /is outside the page's modules/],
    ['ui/chart.js', "import _ from 'lodash';", /neither a relative path nor a name the import map knows/],
    ['helpers.js', "export const x = 1;", /put helpers\.js in a folder/],
  ];
  for (const [file, text, rule] of cases) {
    await t.test(file, (t) => {
      const root = copyOfTree(t);
      plant(root, file, text);
      const problems = checkTree(root);
      assert.deepEqual(problems.map((p) => `${p.file}:${p.line}`), [`${file}:1`], JSON.stringify(problems));
      assert.match(problems[0].text, rule);
    });
  }
});

test('a new screen may use its own folder and the shared layers', (t) => {
  const root = copyOfTree(t);
  plant(root, 'budgets/plan.js', "import { fval } from '../core/numbers.js';");
  plant(root, 'budgets/budgets.js', [
    "import { html } from '../lib.js';",
    "import { useState } from 'preact/hooks';",
    "import { Card } from '../ui/controls.js';",
    "import { periodTotals } from '../model/budget.js';",
    "import { fval } from './plan.js';",
  ].join('\n'));
  plant(root, 'screens.js', "import { Budgets } from './budgets/budgets.js';");
  // Words in the page's texts and comments are not imports.
  plant(root, 'settings/backup.js', "// import { Joint } from '../joint/joint.js';\nconst hint = 'Choose a file to import from your disk';");
  assert.deepEqual(checkTree(root), []);
});

test('run on its own, the checker prints each wrong import as file:line and fails', (t) => {
  const root = copyOfTree(t);
  const run = () => spawnSync(process.execPath, [CHECKER, root], { encoding: 'utf8' });
  assert.equal(run().status, 0);
  plant(root, 'joint/transfers.js', "import { Expenses } from '../personal/expenses.js';");
  const failed = run();
  assert.equal(failed.status, 1);
  assert.match(failed.stderr, new RegExp(`^${path.join(root, 'joint', 'transfers.js')}:1: .*never another screen$`, 'm'));
});
