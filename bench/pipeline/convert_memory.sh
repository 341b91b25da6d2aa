#!/bin/sh
# Peak memory of kelvaro-cli convert BIG OUT.blp on one natural SIDE x SIDE picture against
# its floor (bench/floor/convert_floor.cpp: decode whole, code the full mip chain), once from
# PNG and once from JPEG of quality 90.
# usage: bench/pipeline/convert_memory.sh BUILD_DIR [SIDE] [RUNS]
# The picture is a mosaic of crops of docs/guide-photo.jpg and the photographs listed in
# KELVARO_PHOTOS (bench/floor/natural_pictures.cpp), made at run time. Each figure is the
# median over RUNS runs, in turns, of the peak resident set (/usr/bin/time %M); ratio =
# ours / floor.
set -eu
build=${1:?usage: convert_memory.sh BUILD_DIR [SIDE] [RUNS]}
side=${2:-4096}
runs=${3:-3}
here=$(dirname "$0")
cli="$build/src/cli/kelvaro-cli"
floor="$build/bench/floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

peak() { # the peak resident set of the command, in kB
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
  cat "$work/peak"
}

median() { # the middle of the numbers on standard input
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

for format in png jpeg; do
  mkdir "$work/$format"
  # shellcheck disable=SC2086 # KELVARO_PHOTOS is a list
  "$floor/natural_pictures" "$format" 1 "$side" "$work/$format" \
    "$here/../../docs/guide-photo.jpg" ${KELVARO_PHOTOS:-}
  picture=$(echo "$work/$format"/photo-00.*)
  : >"$work/ours" && : >"$work/floor"
  for _ in $(seq "$runs"); do
    rm -f "$work/out.blp"
    peak "$cli" convert "$picture" "$work/out.blp" >>"$work/ours"
    test -s "$work/out.blp" || { echo "convert wrote no file" >&2; exit 1; }
    peak "$floor/convert_floor" "$picture" >>"$work/floor"
  done
  ours=$(median <"$work/ours")
  least=$(median <"$work/floor")
  printf 'convert %s %sx%s: ours %.1f MB, floor %.1f MB, ratio %.2f (peak RSS, median of %s runs)\n' \
    "$format" "$side" "$side" "$(echo "$ours / 1024" | bc -l)" "$(echo "$least / 1024" | bc -l)" \
    "$(echo "$ours / $least" | bc -l)" "$runs"
done
