#!/bin/sh
# CPU time of kelvaro-cli make --kinds all -j 1 on COUNT natural 512x512 pictures against its
# floor (bench/floor/make_floor.cpp: decode, area-reduce to 64x64, code 28 bare seven-level
# chains), once from PNG files and once from JPEG files of quality 90.
# usage: bench/pipeline/make_cpu.sh BUILD_DIR [COUNT] [RUNS]
# The pictures are made at run time from docs/guide-photo.jpg and the photographs listed in
# KELVARO_PHOTOS (space-separated), by bench/floor/natural_pictures.cpp. Each figure is
# hyperfine's mean user + system time over RUNS runs after one warm-up; ratio = ours / floor.
set -eu
build=${1:?usage: make_cpu.sh BUILD_DIR [COUNT] [RUNS]}
count=${2:-24}
runs=${3:-5}
here=$(dirname "$0")
cli="$build/src/cli/kelvaro-cli"
floor="$build/bench/floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for format in png jpeg; do
  mkdir "$work/$format"
  # shellcheck disable=SC2086 # KELVARO_PHOTOS is a list
  "$floor/natural_pictures" "$format" "$count" 512 "$work/$format" \
    "$here/../../docs/guide-photo.jpg" ${KELVARO_PHOTOS:-}
  pictures=$(echo "$work/$format"/photo-*)
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/$format.json" \
    --prepare "rm -rf $work/out" -n ours "$cli make $pictures -o $work/out --kinds all -j 1" \
    --prepare "true" -n floor "$floor/make_floor $pictures" >/dev/null
  test "$(find "$work/out" -name '*.blp' | wc -l)" -eq $((count * 28)) || {
    echo "make did not write $((count * 28)) files" >&2
    exit 1
  }
  # shellcheck disable=SC2046 # one figure a word
  set -- $(python3 "$here/figures.py" "$work/$format.json")
  printf 'make %s %s pictures of 512x512: ours %.3f s, floor %.3f s, ratio %.2f (CPU user+sys, mean of %s runs)\n' \
    "$count" "$format" "$1" "$2" "$(echo "$1 / $2" | bc -l)" "$runs"
done
