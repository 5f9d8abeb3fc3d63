#!/usr/bin/env bash
# The Debian packages of one dpkg-buildpackage run, as a packager checks them: kvx and
# kvx-host each with its own files, dependencies read from the binaries, kvx's Recommends,
# the version the programs tell, stripped and hardened programs (hardening-check), a build
# log with Debian's flags on every compile and link (blhc), lintian --pedantic with no
# error or warning, and the unpacked files as check-install.sh wants them.
# Usage: check-deb.sh FOLDER   (holding the .deb and .changes files and build.log; see
# scripts/package)
set -euo pipefail
folder=$(cd "${1:?usage: check-deb.sh FOLDER}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

deb_of() {
  local debs=("$folder/$1"_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single $1_*.deb in $folder"
  echo "${debs[0]}"
}
kvx=$(deb_of kvx)
host=$(deb_of kvx-host)

# What each package must hold, and what it must leave to the other.
declare -A holds=(
  [$kvx]="./usr/bin/kvx ./usr/share/applications/io.kvx.Pricing.desktop
          ./usr/share/metainfo/io.kvx.Pricing.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/io.kvx.Pricing.svg
          ./usr/share/icons/hicolor/16x16/apps/io.kvx.Pricing.png
          ./usr/share/icons/hicolor/256x256/apps/io.kvx.Pricing.png
          ./usr/share/man/man1/kvx.1.gz ./usr/share/kvx/kvx-host.profile
          ./usr/share/doc/kvx/copyright ./usr/share/doc/kvx/changelog.Debian.gz
          ./usr/share/doc/kvx/user-guide.md"
  [$host]="./usr/bin/kvx-host ./usr/share/man/man1/kvx-host.1.gz
           ./usr/share/doc/kvx-host/copyright ./usr/share/doc/kvx-host/changelog.Debian.gz")
declare -A leaves=([$kvx]="kvx-host" [$host]="kvx")
for deb in "$kvx" "$host"; do
  files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
  for expected in ${holds[$deb]}; do
    grep -qxF "$expected" <<<"$files" || fail "$(basename "$deb") lacks $expected"
  done
  other=${leaves[$deb]}
  ! grep -qE "^\./usr/(bin/$other|share/man/man1/$other\.1\.gz)$" <<<"$files" || fail "$(basename "$deb") holds $other"
  ! grep -E '/(tst_|bench_|fuzz_)|/include/|\.a$|architecture\.md' <<<"$files" || fail "$(basename "$deb") holds files for developers"
  ! grep -vE '^\./(usr/.*)?$' <<<"$files" || fail "$(basename "$deb") installs outside /usr"
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libqt6widgets6' <<<"$depends" && grep -q 'libc6' <<<"$depends" \
    || fail "$(basename "$deb"): dependencies not read from the binaries: '$depends'"
done
recommends=$(dpkg-deb -f "$kvx" Recommends)
[ "$recommends" = "kvx-host | tmux | c3270, fonts-liberation" ] || fail "kvx recommends '$recommends'"

unpacked="$folder/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$kvx" "$unpacked"
dpkg-deb -x "$host" "$unpacked"
version=$(dpkg-deb -f "$kvx" Version)
for program in kvx kvx-host; do
  file -b "$unpacked/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
  told=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$unpacked/usr/bin/$program" --version)
  [ "$told" = "$program ${version%-*}" ] || fail "$program tells '$told'; the package is $version"
done
bash "$here/../e2e/check-install.sh" "$unpacked/usr" >/dev/null || fail "the unpacked packages"

# Debian 12's dpkg-buildflags has no flags for control-flow protection, which
# hardening-check would ask for as well.
hardening-check --nocfprotection "$unpacked/usr/bin/kvx" "$unpacked/usr/bin/kvx-host" >"$folder/hardening.log" \
  || { cat "$folder/hardening.log" >&2; fail "hardening-check"; }
blhc "$folder/build.log" >"$folder/blhc.log" || { cat "$folder/blhc.log" >&2; fail "blhc finds compiles or links without Debian's flags"; }
lintian --pedantic --display-info --tag-display-limit 0 "$folder"/*.changes >"$folder/lintian.log" 2>&1 || true
! grep -E '^[EW]:' "$folder/lintian.log" || fail "lintian finds errors or warnings (all of its words: $folder/lintian.log)"
echo "PASS: $(basename "$kvx") ($(du -k "$kvx" | cut -f1) KiB), $(basename "$host") ($(du -k "$host" | cut -f1) KiB);" \
     "hardening-check and blhc clean; lintian --pedantic: no error or warning, $(grep -c '^[IP]:' "$folder/lintian.log" || true) notes"
