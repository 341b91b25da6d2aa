#!/bin/sh
# kelvaro-cli make on 100 large pictures with -j 2 against -j 1.
# usage: bench/export/make_parallel.sh BUILD_DIR [COUNT] [SIDE]
set -eu
build=${1:?usage: make_parallel.sh BUILD_DIR [COUNT] [SIDE]}
count=${2:-100}
side=${3:-1024}
cli="$build/src/cli/kelvaro-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$build/bench/export/bench_export" --write-pictures "$work/pictures" "$count" "$side"

seconds() { # kelvaro-cli make of every picture with -j $1 into a fresh folder; prints the wall time
  out="$work/out-j$1"
  rm -rf "$out" && mkdir "$out"
  start=$(date +%s.%N)
  "$cli" make "$work"/pictures/*.jpg -o "$out" -j "$1" 2>/dev/null
  end=$(date +%s.%N)
  test "$(find "$out" -name '*.blp' | wc -l)" -eq $((count * 8)) || { echo "missing files" >&2; exit 1; }
  echo "$end - $start" | bc -l
}

j1=$(seconds 1)
j2=$(seconds 2)
printf 'make %s pictures of %sx%s: -j 1 %.2f s, -j 2 %.2f s, speed-up %.2fx\n' \
  "$count" "$side" "$side" "$j1" "$j2" "$(echo "$j1 / $j2" | bc -l)"
