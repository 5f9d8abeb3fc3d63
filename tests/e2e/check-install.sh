#!/usr/bin/env bash
# What cmake --install put into PREFIX (or a package unpacked into it): both programs and
# their manual pages, a launcher whose Exec and Icon name files that were installed, its
# icons at every size, the software-centre metadata for the same id, and the user's
# documentation with the pictures and pages it links to.
# Usage: check-install.sh PREFIX
set -euo pipefail
prefix=${1:?usage: check-install.sh PREFIX}
fail() { echo "FAIL: $*" >&2; exit 1; }
id=io.kvx.Pricing

for program in kvx kvx-host; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
    # cmake --install leaves the page as it is; the package compresses it.
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || page="$page.gz"
    [ -f "$page" ] || fail "the manual page of $program is missing"
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null) || fail "man cannot show $program.1"
        [ -z "$warnings" ] || fail "$program.1: $warnings"
        MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "$program.1 has no exit status"
    fi
done

launcher="$prefix/share/applications/$id.desktop"
[ -f "$launcher" ] || fail "the launcher $id.desktop is missing"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$launcher" || fail "the launcher does not validate"
fi
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$launcher")
icon_name=$(sed -n 's/^Icon=//p' "$launcher")
[ -x "$prefix/bin/$exec_name" ] || fail "the launcher starts '$exec_name', which is not in bin/"
[ "$icon_name" = "$id" ] || fail "the launcher's icon is '$icon_name', not $id"
icons="$prefix/share/icons/hicolor"
[ -f "$icons/scalable/apps/$id.svg" ] || fail "the scalable icon is missing"
for size in 16 22 24 32 48 64 128 256; do
    png="$icons/${size}x$size/apps/$id.png"
    [ -f "$png" ] || fail "the ${size} px icon is missing"
    if command -v identify >/dev/null; then
        [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "the ${size} px icon is not ${size}x$size"
    fi
done

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "the metainfo is missing"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches another id"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$metainfo" >/dev/null || fail "the metainfo does not validate"
fi

doc="$prefix/share/doc/kvx"
[ -f "$doc/user-guide.md" ] || fail "the user guide is missing"
[ -f "$doc/copyright" ] || fail "the copyright file is missing"
[ ! -e "$doc/architecture.md" ] || fail "the developers' documents were installed"
[ -f "$prefix/share/kvx/kvx-host.profile" ] || fail "kvx-host's host profile is missing"
# Every local picture or page a document links to (a part of it too) was installed beside
# it; links within the page (#…) and to addresses (scheme:…) are no files.
for page in "$doc"/*.md; do
    while read -r target; do
        [ -e "$(dirname "$page")/$target" ] || fail "${page#"$doc"/} links to $target, which was not installed"
    done < <(grep -oE '\]\([^)# ]+' "$page" | sed 's/^](//' | grep -v ':')
done
echo "PASS: installed into $prefix"
