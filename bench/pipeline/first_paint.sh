#!/bin/sh
# Wall time from start to first paint of kelvaro --exit-after-first-paint against a trivial
# Qt Widgets window of the same size that quits the same way (bench/floor/trivial_window.cpp).
# usage: bench/pipeline/first_paint.sh BUILD_DIR [RUNS]
# Both run on one X server under xvfb-run -a; with KELVARO_PAINT_PLATFORM=offscreen they run
# on Qt's offscreen platform instead. The two run in turns (alternate.py), RUNS times each
# after two warm-ups; the figures are the medians of each and of the runs' ratios ours /
# floor. Where allowed (root) the runs take real-time priority (chrt -f), so that other work
# on the machine does not decide the figures.
set -eu
build=${1:?usage: first_paint.sh BUILD_DIR [RUNS]}
runs=${2:-15}
here=$(dirname "$0")
app="$build/src/app/kelvaro"
floor="$build/bench/floor/trivial_window"
priority=""
if chrt -f 10 true 2>/dev/null; then priority="chrt -f 10"; fi

platform=${KELVARO_PAINT_PLATFORM:-xvfb}
if [ "$platform" = offscreen ]; then
  display="env QT_QPA_PLATFORM=offscreen"
else
  display="xvfb-run -a"
fi
# shellcheck disable=SC2086 # the priority and display are command words
figures=$($priority $display python3 "$here/alternate.py" "$runs" 2 \
  -- "$app" --exit-after-first-paint -- "$floor" 2>/dev/null) || {
  echo "a window did not start (xvfb-run, or try KELVARO_PAINT_PLATFORM=offscreen)" >&2
  exit 1
}
# shellcheck disable=SC2086 # one figure a word
set -- $figures
printf 'first paint: ours %.1f ms, floor %.1f ms, ratio %.2f (wall, medians of %s runs in turns, %s, %s)\n' \
  "$(echo "$1 * 1000" | bc -l)" "$(echo "$2 * 1000" | bc -l)" "$3" \
  "$runs" "$platform" "${priority:-normal priority}"
