#!/usr/bin/env python3
"""The include checker passes on the tree and names each wrong include planted in a copy."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECKER = HERE / "check_includes.py"
REPO = HERE.parents[1]


def run(root):
    return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        shutil.copytree(REPO / "src", self.tmp / "src")

    def plant(self, rel, line):
        path = self.tmp / "src" / rel
        text = path.read_text(encoding="utf-8")
        path.write_text(text + line + "\n", encoding="utf-8")
        return len(text.splitlines()) + 1

    def test_the_tree_passes(self):
        result = run(REPO)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_each_wrong_include_is_named_with_its_line_and_rule(self):
        cases = [
            ("store/store.cpp", '#include "model/records.h"', "store/ may include only store/"),
            ("store/files.h", '#include "service/page.h"', "store/ may include only store/"),
            ("model/records.cpp", '#include "service/operation.h"',
             "model/ may include only model/, store/"),
            ("model/lookups.h", '#include "joint/ledger.h"', "model/ may include only model/, store/"),
            ("service/dispatch.cpp", '#include "model/convert.h"',
             "service/ may include only service/, store/"),
            ("service/route.h", '  #  include "app/routes.h"',
             "service/ may include only service/, store/"),
            ("personal/goals.cpp", '#include "joint/ledger.h"',
             "personal/ may include only model/, personal/, service/, store/"),
            ("update/updates.cpp", '#include "app/process.h"',
             "update/ may include only model/, service/, store/, update/"),
        ]
        for rel, include, want_rule in cases:
            with self.subTest(rel=rel, include=include):
                shutil.rmtree(self.tmp / "src")
                shutil.copytree(REPO / "src", self.tmp / "src")
                line = self.plant(rel, include)
                result = run(self.tmp)
                self.assertEqual(result.returncode, 1, result.stdout)
                target = include.split('"')[1]
                self.assertEqual(
                    result.stdout.splitlines(),
                    [f'src/{rel}:{line}: includes "{target}": {want_rule}'],
                )

    def test_allowed_includes_pass(self):
        for rel, include in [
            ("app/routes.cpp", '#include "joint/ledger.h"'),
            ("joint/ledger.cpp", '#include "model/records.h"'),
            ("joint/ledger.cpp", '#include "service/operation.h"'),
            ("model/records.cpp", '#include "store/json_codec.h"'),
            ("liabilities/debts.cpp", '#include "local_helper.h"'),
            ("personal/goals.cpp", '#include <joint/ledger.h>'),
            ("personal/goals.cpp", '// #include "joint/ledger.h"'),
        ]:
            with self.subTest(rel=rel, include=include):
                shutil.rmtree(self.tmp / "src")
                shutil.copytree(REPO / "src", self.tmp / "src")
                self.plant(rel, include)
                result = run(self.tmp)
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_folder_without_a_rule_fails(self):
        (self.tmp / "src" / "extras").mkdir()
        (self.tmp / "src" / "extras" / "x.cpp").write_text('#include "store/store.h"\n')
        result = run(self.tmp)
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/extras/x.cpp: the folder extras/ has no layer rule", result.stdout)


if __name__ == "__main__":
    unittest.main()
