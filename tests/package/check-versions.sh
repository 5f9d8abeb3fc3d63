#!/usr/bin/env bash
# One version everywhere a user or packager reads it: what the programs tell, the Debian
# changelog's upstream version, the newest release of the software-centre metadata and the
# manual pages' headers.
# Usage: check-versions.sh SOURCE_FOLDER BIN_FOLDER
set -euo pipefail
source=${1:?usage: check-versions.sh SOURCE BIN}
bin=${2:?usage: check-versions.sh SOURCE BIN}
failed=""
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/kvx" --version | sed 's/^kvx //')
debian=$(sed -n '1s/^kvx (\([^)-]*\)-[^)]*).*/\1/p' "$source/debian/changelog")
metainfo=$(grep -oE '<release version="[^"]+"' "$source/data/io.kvx.Pricing.metainfo.xml" | head -1 | cut -d'"' -f2)
pages=$(grep -h '^\.TH' "$source"/data/man/*.1 | grep -oE '"kvx [^"]+"' | sort -u | tr -d '"' | sed 's/^kvx //')
for place in "debian/changelog:$debian" "metainfo:$metainfo" "manual pages:$pages"; do
  [ "${place#*:}" = "$version" ] || { echo "FAIL: ${place%%:*} says '${place#*:}', kvx --version $version" >&2; failed=1; }
done
[ -z "$failed" ] || exit 1
echo "PASS: version $version everywhere"
