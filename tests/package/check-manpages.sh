#!/usr/bin/env bash
# Each manual page against its program: every option --help-all names (Qt's included) is
# in the page's OPTIONS, every option the page describes there is one the program takes,
# and every environment variable the program's code reads is in its ENVIRONMENT.
# Usage: check-manpages.sh SOURCE_FOLDER BIN_FOLDER
set -euo pipefail
source=${1:?usage: check-manpages.sh SOURCE BIN}
bin=${2:?usage: check-manpages.sh SOURCE BIN}
fail() { echo "FAIL: $*" >&2; failed=1; }
failed=""

# The lines of one section of a page, its roff dashes made plain.
section() { sed -n "/^\.SH $2\$/,/^\.SH /p" "$1" | sed 's/\\-/-/g'; }

# program, the ways to ask it for every option, the code whose variables it reads
checks=(
  "kvx|--help-all|src"
  "kvx-host|--help-all;--window --help-all|host"
)
for check in "${checks[@]}"; do
  IFS='|' read -r program asks code <<<"$check"
  page="$source/data/man/$program.1"
  options=$(section "$page" OPTIONS)
  told=""
  IFS=';' read -ra ways <<<"$asks"
  for way in "${ways[@]}"; do
    # shellcheck disable=SC2086  # a way is words
    told+=$(QT_QPA_PLATFORM=offscreen "$bin/$program" $way 2>/dev/null | grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+')$'\n'
  done
  for option in $(sort -u <<<"$told"); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$options" || fail "$program.1 does not name $option"
  done
  # The options the page describes: the first word of each tagged paragraph.
  for option in $(grep -A1 '^\.TP' <<<"$options" | grep -oE '^\.B[IR]? -?-[a-z-]+' | grep -oE -- '-?-[a-z-]+'); do
    grep -qxF -- "$option" <<<"$told" || [ "$option" = -h ] || [ "$option" = -v ] \
      || fail "$program.1 describes $option, which $program --help-all does not name"
  done
  environment=$(section "$page" ENVIRONMENT)
  for variable in $(grep -rhoE 'qEnvironmentVariable[A-Za-z]*\("[A-Z_]+"' "$source/$code" | grep -oE '[A-Z_]{2,}' | sort -u); do
    grep -qw "$variable" <<<"$environment" || fail "$program.1 does not name $variable, which $code/ reads"
  done
done
[ -z "$failed" ] || exit 1
echo "PASS: the manual pages name every option and variable of kvx and kvx-host"
