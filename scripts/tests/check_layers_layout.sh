#!/usr/bin/env bash
# The layout check of scripts/check-layers.sh on small trees of its own: a tree
# laid out as its .clang-format says passes, a file laid out otherwise is
# named, and a style clang-format cannot read fails with clang-format's words
# instead of passing unchecked.
#   check_layers_layout.sh <check-layers.sh> <work folder>
set -uo pipefail
check=$1 work=$2
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }

failures=0
# expect <case> <style lines> <source> <status wanted> <text the output holds>
expect() {
  local tree="$work/$1"
  rm -rf "$tree" && mkdir -p "$tree" && git -C "$tree" init -q
  printf '%b' "$2" >"$tree/.clang-format"
  printf '%b' "$3" >"$tree/a.cpp"
  git -C "$tree" add .
  local output status
  output=$(bash "$check" "$tree" </dev/null 2>&1)
  status=$?
  if [ "$status" -ne "$4" ] || [[ "$output" != *"$5"* ]]; then
    echo "$1: status $status, output:" && echo "$output" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

style='BasedOnStyle: Google\n'
expect laid-out "$style" 'int a;\n' 0 "every rule holds"
expect not-laid-out "$style" 'int  a;\n' 1 "a.cpp"
expect unreadable-style "${style}NoSuchKey: true\n" 'int a;\n' 1 "NoSuchKey"

[ $failures -eq 0 ] && echo "the layout check names what differs and fails on a style it cannot read"
exit $((failures > 0))
