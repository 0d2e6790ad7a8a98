#!/usr/bin/env bash
# Fails when a control, command, message or timer id of the program is written
# as a bare number anywhere in src/, tests/ or bench/ but src/resources/ids.h,
# the one place that declares them (the templates, the subsystems, the tests
# and the clients take them from there; scripts/ids.py reads it for Python and
# shell). Prints every offending line.
#
# Ids of four or more digits are searched as whole numbers everywhere (code,
# comments and strings), minus the few lines where such a number is plainly a
# delay or a size (Delay(1500), 1500 * 1024, a dial-up state's delay). The
# small ids (the connection dialog's 101..117, the timers, IDOK and IDCANCEL)
# are too common as plain numbers; they are searched where an id goes: as a
# control argument after the window, as "id"/"command" in an automation
# request, in a template row and as a timer of SetTimer and KillTimer. The
# platform's own code and tests and the platform benchmarks make windows of
# their own with ids of their own, so the small-id search leaves them out.
#
# Before it looks at the tree, the search must find two planted lines in a
# scratch copy, so a search that broke cannot pass.
#
#   scripts/check_ids.sh [SOURCE_DIR]
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
header=$source_dir/src/resources/ids.h
[ -f "$header" ] || { echo "no $header" >&2; exit 2; }
names=$(sed -nE 's/^ *([A-Za-z_][A-Za-z0-9_]*) = .*/\1/p' "$header")
values=$(python3 "$source_dir/scripts/ids.py" $names | sort -un)
large=$(awk '$1 >= 1000' <<<"$values" | paste -sd'|')
small=$(awk '$1 < 1000 && $1 > 2' <<<"$values" | paste -sd'|')
[ -n "$large" ] && [ -n "$small" ] || { echo "no ids read from $header" >&2; exit 2; }

# Numbers of the size of an id that are not one.
not_ids='Delay\([0-9]+\)|\b[0-9]+ \* 1024\b|state [0-9]+ [0-9]+\\n'
# A control-id argument: the first argument is a window (a name, a call or a
# string), the second a number.
call='\b(GetDlgItem|GetDlgItemText|SetDlgItemText|IsDlgButtonChecked|CheckDlgButton|Combo[A-Za-z]*|ListBox[A-Za-z]*|ListView[A-Za-z]*|Text|Type|Click|Command|Select|Control|Key|DoubleClick|RowCount|Enabled|Press|MenuItem|BarButton|MenuItemEnabled|CommandBarButtonEnabled)\(\s*([A-Za-z_][][A-Za-z0-9_:.>()-]*|"[^"]*"),\s*'

# grep that fails only on an error (status 2), not on finding nothing.
search() { grep -rnIE "$@" || [ $? -eq 1 ]; }

# Prints the offending lines under the directory $1.
offending() (
  cd "$1"
  local all=(--exclude=ids.h --exclude-dir=help --exclude-dir=__pycache__)
  local program=("${all[@]}" --exclude-dir=platform --exclude-dir=qt --exclude='ui_*.cpp')
  local dirs=(src tests bench)
  { search -w "${all[@]}" "$large" "${dirs[@]}" | { grep -vE "$not_ids" || [ $? -eq 1 ]; }
    search "${program[@]}" "${call}(${small}|1|2)\b" "${dirs[@]}"
    search "${program[@]}" "\\\\?\"(id|command)\\\\?\": ?(${small})\b" "${dirs[@]}"
    search "${all[@]}" "\{ControlKind::[A-Za-z]+, [0-9]+," src/resources
    search "${program[@]}" "\b(SetTimer|KillTimer)\([^,]+, *[0-9]+" "${dirs[@]}"
  } | sort -u
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src/resources" "$scratch/tests" "$scratch/bench"
cp "$header" "$scratch/src/resources/"
printf '%s\n' '  ui::SetDlgItemText(dlg, 2512, L"");' '  app.Command("active", 1);' >"$scratch/tests/planted.cpp"
planted=$(offending "$scratch")
if [ "$(wc -l <<<"$planted")" -ne 2 ]; then
  echo "the search does not find the planted ids; found:" >&2
  echo "$planted" >&2
  exit 2
fi

found=$(offending "$source_dir")
if [ -n "$found" ]; then
  echo "ids written as numbers outside src/resources/ids.h:"
  echo "$found"
  exit 1
fi
echo "no id written as a number outside src/resources/ids.h"
