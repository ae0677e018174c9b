#!/usr/bin/env bash
# Checks that no folder includes one on a higher floor, that no two folders include each other, and prints the include graph between folders
# with --graph.  The floors, lowest first (folders on one floor may include each other):
#   platform | core | formats | input | ui | draw edit text files tools dimension blocks | app
set -euo pipefail
cd "$(dirname "$0")/.."
floor() {
  case "$1" in
    platform) echo 0 ;; core) echo 1 ;; formats) echo 2 ;; input) echo 3 ;; ui) echo 4 ;;
    draw|edit|text|files|tools|dimension|blocks) echo 5 ;; app) echo 6 ;; *) echo "" ;;
  esac
}
edges="$(for f in $(git ls-files --cached --others --exclude-standard '*.cpp' '*.h'); do
  from="${f%%/*}"
  [ -n "$(floor "$from")" ] || continue
  { grep -ho '#include "[a-z]*/' "$f" || true; } | sed 's/#include "//; s#/##' | while read -r to; do
    if [ "$to" != "$from" ]; then echo "$from $to $f"; fi
  done
done)"
if [ "${1:-}" = "--graph" ]; then
  echo "$edges" | awk 'NF{print $1 " -> " $2}' | sort | uniq -c
  exit 0
fi
bad=0
while read -r from to file; do
  [ -n "$from" ] || continue
  ff="$(floor "$from")"; tf="$(floor "$to")"
  if [ -z "$tf" ] || [ "$tf" -gt "$ff" ]; then
    echo "$file: $from/ includes $to/, a higher floor" >&2
    bad=1
  fi
done <<< "$edges"
pairs="$(echo "$edges" | awk 'NF{print $1 " " $2}' | sort -u)"
while read -r from to; do
  [ -n "$from" ] || continue
  if [[ "$from" < "$to" ]] && grep -qx "$to $from" <<< "$pairs"; then
    echo "$from/ and $to/ include each other" >&2
    bad=1
  fi
done <<< "$pairs"
exit $bad
