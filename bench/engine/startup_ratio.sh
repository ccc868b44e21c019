#!/usr/bin/env bash
# Start-up to the first frame: the game against the minimal SDL2 program, run in turn, RUNS
# times each under one X server (a fresh Xvfb through xvfb-run when DISPLAY is unset).
# Each program writes the moment its first frame was presented (VORRA_FIRST_FRAME_STAMP, see
# platform/engine/sdl/first_frame_stamp.h); the time counts from just before its launch. The
# medians of both, their ratio, and the medians of the whole runs (exit included) are printed.
#   bench/engine/startup_ratio.sh [VORRA [MINIMAL_WINDOW [RUNS]]]
#   (default build/app/vorra, build/bench/engine/minimal_window, 30)
set -eu
game=$(realpath "${1:-build/app/vorra}")
minimal=$(realpath "${2:-build/bench/engine/minimal_window}")
runs=${3:-30}
if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run > /dev/null || { echo "startup_ratio.sh: needs xvfb-run or a DISPLAY" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$game" "$minimal" "$runs"
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/vorra-startup-XXXXXX")
trap 'rm -rf "$data"' EXIT
export VORRA_FIRST_FRAME_STAMP=1

# One run: "FIRST_FRAME_MS WHOLE_RUN_MS".
measure() {
    local start stamp end
    start=$(date +%s%N)
    stamp=$("$@" 2>&1 > /dev/null | sed -n 's/^first frame presented at \([0-9]*\)$/\1/p')
    end=$(date +%s%N)
    [ -n "$stamp" ] || { echo "startup_ratio.sh: no first frame from $1" >&2; exit 1; }
    echo "$(( (stamp - start) / 1000 )) $(( (end - start) / 1000 ))"
}

median() {  # of the column $1 of standard input, in milliseconds
    cut -d' ' -f"$1" | sort -n | awk '{ v[NR] = $1 } END {
        printf "%.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'
}

# Once each beforehand: the libraries and the shader cache are warm for every measured run.
measure "$minimal" once > /dev/null
measure "$game" --frames 1 --data-dir "$data" > /dev/null
: > "$data/minimal.txt"
: > "$data/game.txt"
for _ in $(seq "$runs"); do
    measure "$minimal" once >> "$data/minimal.txt"
    measure "$game" --frames 1 --data-dir "$data" >> "$data/game.txt"
done
minimalFirst=$(median 1 < "$data/minimal.txt")
gameFirst=$(median 1 < "$data/game.txt")
minimalWhole=$(median 2 < "$data/minimal.txt")
gameWhole=$(median 2 < "$data/game.txt")
awk -v mf="$minimalFirst" -v gf="$gameFirst" -v mw="$minimalWhole" -v gw="$gameWhole" \
    -v n="$runs" 'BEGIN {
    printf "first frame (median of %d): minimal %.1f ms, vorra %.1f ms, ratio %.2f\n", n, mf, gf, gf / mf
    printf "whole run, exit included:    minimal %.1f ms, vorra %.1f ms, ratio %.2f\n", mw, gw, gw / mw }'
