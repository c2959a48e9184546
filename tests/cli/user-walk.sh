#!/usr/bin/env bash
# Walks the `vesper` command line as a new user would and checks the results
# with other tools: a project from scratch with non-ASCII texts, a compile
# whose strings the cross resource compiler reads back, an icon group taken
# from a library and read by icotool, and `deps --json` read by Python.
#
#   tests/cli/user-walk.sh [BUILD-DIR]
#
# Exit 0 when every step passed, 1 on the first failure, 77 when a tool is
# missing (scripts/setup.sh installs them).
set -euo pipefail

build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
vesper=$build/bin/vesper
windres=$(command -v x86_64-w64-mingw32-windres || true)
cc=$(command -v x86_64-w64-mingw32-gcc || true)
for tool in "$vesper" "$windres" "$cc" "$(command -v icotool || true)" "$(command -v python3 || true)"; do
  [ -n "$tool" ] && [ -x "$tool" ] || { echo "user-walk: a tool is missing (vesper, mingw-w64, icoutils, python3)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VESPER_HOME=$work/home LC_ALL=C.UTF-8
cd "$work"
step() { echo "user-walk: $*"; }
fail() { echo "user-walk: FAILED: $*" >&2; exit 1; }

step "a new project with non-ASCII texts"
"$vesper" rc new proj.VRF
"$vesper" rc new proj.VRF 2>/dev/null && fail "rc new replaced an existing project"
"$vesper" rc add proj.VRF string 101 S_UNI "Grüße €"
"$vesper" rc add proj.VRF string 102 S_ESC 'a\tb'
"$vesper" rc set proj.VRF version "LegalCopyright=© Vesper" "CompanyName=Café"
if "$vesper" rc add proj.VRF string 103 S_RU "Жук" 2>err.txt; then fail "a character outside the code page was taken"; fi
grep -q "U+0416" err.txt || fail "the refusal does not name the character"
"$vesper" rc show proj.VRF | grep -q "Grüße €" || fail "rc show does not print the text as UTF-8"

step "compile, and the cross resource compiler reads the strings back"
"$vesper" rc compile proj.VRF
"$windres" -J res -O rc -i proj.R32 -o back.rc
python3 - back.rc <<'PY' || fail "windres does not read the strings as written"
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="strict").read()
def strings(rc):
    # windres writes strings as "..." or L"..." with octal and \x escapes
    # for characters outside ASCII; decode them to compare.
    out = []
    for m in re.finditer(r'L?"((?:[^"\\]|\\.|"")*)"', rc):
        s, chars, i = m.group(1), [], 0
        while i < len(s):
            if s[i] == "\\" and i + 1 < len(s):
                n = s[i + 1]
                if n in "01234567":
                    j = i + 1
                    while j < len(s) and j < i + 4 and s[j] in "01234567":
                        j += 1
                    chars.append(chr(int(s[i + 1:j], 8))); i = j; continue
                if n == "x":
                    j = i + 2
                    while j < len(s) and j < i + 6 and s[j] in "0123456789abcdefABCDEF":
                        j += 1
                    chars.append(chr(int(s[i + 2:j], 16))); i = j; continue
                chars.append({"t": "\t", "n": "\n", "r": "\r"}.get(n, n)); i += 2; continue
            if s[i] == '"' and s[i + 1:i + 2] == '"':
                chars.append('"'); i += 2; continue
            chars.append(s[i]); i += 1
        out.append("".join(chars))
    return out
found = strings(text)
for want in ["Grüße €", "a\tb", "© Vesper", "Café"]:
    if want not in found:
        sys.exit("missing %r in %r" % (want, found))
PY

step "an icon group from a library, read by icotool"
dll=""
for folder in "${VESPER_SYSTEM_DIR:-}" "${WINEPREFIX:-$HOME/.wine}/drive_c/windows/system32"; do
  for name in shell32.dll user32.dll comctl32.dll; do
    [ -n "$folder" ] && [ -f "$folder/$name" ] && { dll=$folder/$name; break 2; }
  done
done
if [ -z "$dll" ]; then
  # No Windows system folder here: a library built as one would be.
  python3 - <<'PY'
import struct
def image(size, colour):
    # A 32-bit icon image: header, pixels, AND mask.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + bytes(colour) * (size * size) + bytes(((size + 31) // 32) * 4 * size)
images = [image(16, (0, 0, 255, 255)), image(32, (0, 255, 0, 255))]
head = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
entries = b""
for size, img in zip((16, 32), images):
    entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(img), offset)
    offset += len(img)
open("app.ico", "wb").write(head + entries + b"".join(images))
PY
  printf '1 ICON "app.ico"\n' > lib.rc
  "$windres" lib.rc -O coff -o lib.res.o
  printf 'int __stdcall DllMain(void* h, unsigned r, void* p) { return 1; }\n' > lib.c
  "$cc" -shared -nostdlib -Wl,-e,DllMain -o shell32.dll lib.c lib.res.o
  dll=$work/shell32.dll
fi
group=$("$vesper" res list "$dll" --json | python3 -c '
import json, sys
items = json.load(sys.stdin)
print(next(i["name"] for i in items if i["type"] == "GROUP ICON"))')
"$vesper" res save "$dll" "GROUP ICON" "$group" group.ico
icotool -l group.ico > icons.txt || fail "icotool cannot read the saved group"
[ "$(wc -l < icons.txt)" -ge 1 ] || fail "the saved group holds no image"
icotool -x -o extracted group.ico || fail "icotool cannot extract the images"
"$vesper" res save "$dll" "GROUP ICON" "$group" - --raw | cmp -s - group.ico && fail "--raw gave the whole file"

step "deps --json, read by python3 -m json.tool"
"$vesper" deps "$dll" --json > deps.json || [ $? -eq 1 ]
python3 -m json.tool deps.json > /dev/null || fail "deps --json is not JSON"
python3 -c '
import json, sys
nodes = json.load(open("deps.json"))
assert [n["text"] for n in nodes if n["depth"] == 0] == ["Packages", "DLL'"'"'s", "Units", "Unknown"], nodes
' || fail "deps --json lacks the roots"

step "passed"
