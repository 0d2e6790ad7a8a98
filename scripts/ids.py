#!/usr/bin/env python3
"""The program's control, command and message ids for the Python and shell
clients (benchmarks, soak, install test), read from src/resources/ids.h and the
standard dialog answers of src/platform/ui/messages.h, so that no client writes
an id as a number of its own.

    sys.path.insert(0, "<source>/scripts"); import ids
    ID = ids.load()           # {"IDC_CONNECT": 2610, "IDOK": 1, ...}
    scripts/ids.py IDC_CONNECT CMD_MENU_CONTENTS   # prints 2610 and 1510, one a line
"""
import os
import re
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_ENTRY = re.compile(r"^\s*(?:enum\b[^{]*\{)?\s*([A-Za-z_]\w*) = (0x[0-9A-Fa-f]+|\d+),", re.M)
_ANSWERS = re.compile(r"\b(ID(?:OK|CANCEL|YES|NO)) = (\d+)")


def load(source=SOURCE):
    """Every id of the header by name, and IDOK, IDCANCEL, IDYES and IDNO."""
    with open(os.path.join(source, "src", "resources", "ids.h"), encoding="utf-8") as f:
        found = {name: int(value, 0) for name, value in _ENTRY.findall(f.read())}
    with open(os.path.join(source, "src", "platform", "ui", "messages.h"), encoding="utf-8") as f:
        found.update((name, int(value)) for name, value in _ANSWERS.findall(f.read()))
    return found


if __name__ == "__main__":
    table = load()
    missing = [name for name in sys.argv[1:] if name not in table]
    if missing or len(sys.argv) < 2:
        sys.exit("usage: ids.py NAME... (unknown: %s)" % " ".join(missing))
    for name in sys.argv[1:]:
        print(table[name])
