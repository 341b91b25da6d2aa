#!/bin/sh
# kelvaro-cli convert -r on 1,000 small PNG textures with -j 2 against -j 1.
# usage: bench/cli/convert_parallel.sh BUILD_DIR [COUNT] [SIDE] [RUNS]
# Prints the best of RUNS wall times for each, run in turns. On a machine busy
# with other work the times measure the share the scheduler gives: where it
# is allowed (root), the runs take real-time priority (chrt -f), which times
# them as an idle machine would.
set -eu
build=${1:?usage: convert_parallel.sh BUILD_DIR [COUNT] [SIDE] [RUNS]}
count=${2:-1000}
side=${3:-64}
runs=${4:-5}
here=$(dirname "$0")
cli="$build/src/cli/kelvaro-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

python3 "$here/write_pngs.py" "$work/in" "$count" "$side"

priority=""
if chrt -f 10 true 2>/dev/null; then priority="chrt -f 10"; fi

once() { # one convert -r with -j $1 into a fresh folder; prints the wall time
  out="$work/out-j$1"
  rm -rf "$out"
  start=$(date +%s.%N)
  $priority "$cli" convert -r "$work/in" -o "$out" -j "$1" >/dev/null
  end=$(date +%s.%N)
  test "$(find "$out" -name '*.blp' | wc -l)" -eq "$count" || { echo "missing files" >&2; exit 1; }
  echo "$end - $start" | bc -l
}

# Alternating the two keeps a change in the machine's load from favouring either.
b1="" b2=""
for _ in $(seq "$runs"); do
  t=$(once 1); if [ -z "$b1" ] || [ "$(echo "$t < $b1" | bc -l)" -eq 1 ]; then b1=$t; fi
  t=$(once 2); if [ -z "$b2" ] || [ "$(echo "$t < $b2" | bc -l)" -eq 1 ]; then b2=$t; fi
done
j1=$b1
j2=$b2
printf 'convert -r %s pictures of %sx%s: -j 1 %.3f s, -j 2 %.3f s, speed-up %.2fx (%s)\n' \
  "$count" "$side" "$side" "$j1" "$j2" "$(echo "$j1 / $j2" | bc -l)" \
  "${priority:-normal priority}"
