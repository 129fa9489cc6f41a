#!/usr/bin/env python3
"""Fails when a C++ layer of src/ includes one it must not.

Each folder of src/ is a layer, and a layer includes only the layers below it
(and itself):

    app/                                   anything
    household/ joint/ personal/ liabilities/ update/ import/
                                           model/, service/, store/, itself
    model/                                 store/, itself
    service/                               store/, itself
    store/                                 itself

Every wrong #include "..." is printed as file:line with the rule it breaks;
the exit status is 1 when there is any, else 0.

Usage: check_includes.py [ROOT]   (ROOT holds src/; the repository by default)
"""

import pathlib
import re
import sys

HANDLERS = ("household", "joint", "personal", "liabilities", "update", "import")

# What each layer may include besides itself; None: anything.
ALLOWED = {
    "app": None,
    "model": {"store"},
    "service": {"store"},
    "store": set(),
    **{name: {"model", "service", "store"} for name in HANDLERS},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rule(layer):
    allowed = ALLOWED[layer]
    if allowed is None:
        return f"{layer}/ may include anything"
    names = ", ".join(f"{name}/" for name in sorted(allowed | {layer}))
    return f"{layer}/ may include only {names}"


def violations(root):
    src = pathlib.Path(root) / "src"
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        rel = path.relative_to(src)
        layer = rel.parts[0] if len(rel.parts) > 1 else ""
        shown = path.relative_to(root)
        if layer not in ALLOWED:
            found.append(f"{shown}: the folder {layer or 'src'}/ has no layer rule")
            continue
        allowed = ALLOWED[layer]
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match or allowed is None:
                continue
            target = match.group(1)
            # A name without a folder is found beside the file: its own layer.
            target_layer = target.split("/", 1)[0] if "/" in target else layer
            if target_layer != layer and target_layer not in allowed:
                found.append(f'{shown}:{number}: includes "{target}": {rule(layer)}')
    return found


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    if not (root / "src").is_dir():
        print(f"{root}: no src/ folder", file=sys.stderr)
        return 2
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) point the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
