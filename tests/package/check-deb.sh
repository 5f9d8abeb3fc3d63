#!/usr/bin/env bash
# The Debian package as a packager makes it: a build with tests, benchmarks and fuzz
# targets off (so neither Qt Test nor Google Benchmark is needed), cpack -G DEB, then its
# file list, dependencies from the binaries, stripped programs, no test programs, the
# files a user gets checked by check-install.sh, and lintian's errors where it is installed.
# Usage: check-deb.sh SOURCE_FOLDER WORK_FOLDER (the work folder is kept for the next run,
# so the build is incremental)
set -euo pipefail
source=$(cd "${1:?usage: check-deb.sh SOURCE WORK}" && pwd)
work=$(mkdir -p "${2:?usage: check-deb.sh SOURCE WORK}" && cd "$2" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

build="$work/build"
export CCACHE_BASEDIR="$source" CCACHE_NOHASHDIR=1
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKVX_BUILD_TESTS=OFF -DKVX_BENCH=OFF -DKVX_BUILD_FUZZ=OFF >"$work/configure.log" \
    || { cat "$work/configure.log" >&2; fail "the build without tests does not configure"; }
grep -q 'Qt6Test\|benchmark' "$build/CMakeCache.txt" && grep -q '^Qt6Test_DIR:PATH=/' "$build/CMakeCache.txt" \
    && fail "the build without tests still looks for Qt Test"
cmake --build "$build" >"$work/build.log" || { tail -50 "$work/build.log" >&2; fail "the build without tests fails"; }
[ ! -e "$build/bin/tst_startup" ] || fail "tests were built"

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack -G DEB fails"; }
debs=("$build"/kvx_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single kvx_*.deb"
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for expected in ./usr/bin/kvx ./usr/bin/kvx-host \
                ./usr/share/applications/io.kvx.Pricing.desktop \
                ./usr/share/metainfo/io.kvx.Pricing.metainfo.xml \
                ./usr/share/icons/hicolor/scalable/apps/io.kvx.Pricing.svg \
                ./usr/share/icons/hicolor/16x16/apps/io.kvx.Pricing.png \
                ./usr/share/icons/hicolor/256x256/apps/io.kvx.Pricing.png \
                ./usr/share/man/man1/kvx.1.gz ./usr/share/man/man1/kvx-host.1.gz \
                ./usr/share/doc/kvx/copyright ./usr/share/doc/kvx/changelog.Debian.gz \
                ./usr/share/doc/kvx/user-guide.md; do
    grep -qxF "$expected" <<<"$files" || fail "the package lacks $expected"
done
! grep -E '/(tst_|bench_|fuzz_)|/include/|\.a$|architecture\.md' <<<"$files" \
    || fail "the package holds files for developers"
! grep -vE '^\./(usr/.*)?$' <<<"$files" || fail "the package installs outside /usr"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "dependencies not read from the binaries: '$depends'"
grep -q 'libc6' <<<"$depends" || fail "dependencies not read from the binaries: '$depends'"

unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
for program in kvx kvx-host; do
    file -b "$unpacked/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
bash "$(dirname "$0")/../e2e/check-install.sh" "$unpacked/usr" >/dev/null || fail "the unpacked package"

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    ! grep '^E:' "$work/lintian.log" || fail "lintian finds errors (all of its words: $work/lintian.log)"
    lintian_note="lintian: $(grep -c '^[WIP]:' "$work/lintian.log" || true) warnings or notes, no errors"
else
    lintian_note="lintian not installed"
fi
echo "PASS: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, depends on: $depends; $lintian_note"
