#!/usr/bin/env bash
# Holds the sources to their layers, lowest first: toolkit (no widgets), toolkit/ui, the
# form, the units (grid, options, validation, encode; none reaches into another), the
# shell. Every include of the program's own headers is written from src/, so the folder in
# the include line says where it reaches.
set -uo pipefail
src=${1:?usage: layers.sh <src folder>}
cd "$src" || exit 2
status=0
includes() { grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" 2>/dev/null | grep -v '\.moc"'; }
refuse() {   # refuse <description> <pattern> <files...>
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(includes "$@" | grep -E "$pattern")
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}
refuse "include not written from src/" '#[[:space:]]*include[[:space:]]*"[^/"]*"' $(find . -name '*.h' -o -name '*.cpp')
refuse "toolkit reaches above itself" '"(toolkit/ui|form|grid|options|validation|encode|shell)/' toolkit/*.h toolkit/*.cpp
refuse "toolkit/ui reaches above the toolkit" '"(form|grid|options|validation|encode|shell)/' toolkit/ui/*
refuse "the form reaches into a unit" '"(grid|options|validation|encode|shell)/' form/*
refuse "a unit reaches into the shell" '"shell/' grid/* options/* validation/* encode/*
for unit in grid options validation encode; do
  others=$(echo grid options validation encode | tr ' ' '\n' | grep -vx "$unit" | paste -sd'|')
  refuse "$unit reaches into another unit" "\"($others)/" $unit/*
done
[ $status -eq 0 ] && echo "every include keeps to its layer"
exit $status
