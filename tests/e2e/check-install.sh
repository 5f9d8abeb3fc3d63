#!/usr/bin/env bash
# What cmake --install put into PREFIX: both programs, a launcher whose Exec and Icon
# name files that were installed, and the documentation with the pictures it links to.
# Usage: check-install.sh PREFIX
set -euo pipefail
prefix=${1:?usage: check-install.sh PREFIX}
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in kvx kvx-host; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done

launcher="$prefix/share/applications/kvx.desktop"
[ -f "$launcher" ] || fail "the launcher is missing"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$launcher" || fail "the launcher does not validate"
fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$launcher")
icon_name=$(sed -n 's/^Icon=//p' "$launcher")
[ -x "$prefix/bin/$exec_name" ] || fail "the launcher starts '$exec_name', which is not in bin/"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "the launcher's icon '$icon_name' is missing"

doc="$prefix/share/doc/kvx"
[ -f "$doc/README.md" ] || fail "README.md is missing"
# Every local picture or page a document links to was installed beside it.
for page in "$doc"/README.md "$doc"/docs/*.md; do
    while read -r target; do
        [ -e "$(dirname "$page")/$target" ] || fail "${page#"$doc"/} links to $target, which was not installed"
    done < <(grep -oE '\]\([^)#: ]+\)' "$page" | sed 's/^](//; s/)$//')
done
echo "PASS: installed into $prefix"
