#!/usr/bin/env bash
# The game resting on the table in a window, held against the smallest SDL2 window polling at
# 30 Hz (minimal_window poll), both under one virtual X server: each process's share of a core
# from START to END seconds after it started, and at END its resident memory, split into the
# heap, the graphics driver's mappings (the GL libraries, the driver and its LLVM, the shared
# picture buffer) and the other anonymous memory.
#   bench/engine/rest_memory.sh [VORRA [MINIMAL_WINDOW [DATA]]]
# (default build/app/vorra and build/bench/engine/minimal_window). DATA is a data folder to
# copy, such as one with a saved game in play; without it the table shows its demonstration
# game. REST_START and REST_END set the window (default 5 and 25 seconds).
set -eu
vorra=${1:-build/app/vorra}
minimal=${2:-build/bench/engine/minimal_window}
data=${3:-}
start=${REST_START:-5}
end=${REST_END:-25}
command -v xvfb-run > /dev/null || { echo "rest_memory.sh: needs xvfb-run" >&2; exit 2; }
for program in "$vorra" "$minimal"; do
    [ -x "$program" ] || { echo "rest_memory.sh: no program $program" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vorra-rest-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
if [ -n "$data" ]; then
    cp -r "$data"/. "$work/data/"
fi

# measure NAME COMMAND...: runs COMMAND, samples it, ends it, prints one line.
cat > "$work/measure.sh" << 'EOF'
#!/usr/bin/env bash
set -u
name=$1
shift
"$@" > /dev/null 2>&1 &
pid=$!
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep "$REST_START"
before=$(ticks)
sleep "$((REST_END - REST_START))"
after=$(ticks)
awk -v name="$name" -v before="$before" -v after="$after" -v hz="$(getconf CLK_TCK)" \
    -v seconds="$((REST_END - REST_START))" -v total="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")" '
    /^[0-9a-f]+-[0-9a-f]+ / { path = NF >= 6 ? $6 : ""; next }
    /^Rss:/ {
        if (path == "[heap]") heap += $2
        else if (path ~ /libLLVM|\/dri\/|libgallium|libGL|libEGL|libglapi|libgbm|SYSV|mesa_shader_cache/) driver += $2
        else if (path == "") anon += $2
    }
    END {
        printf "%-8s rss_mib %6.1f  heap_mib %5.1f  driver_mib %5.1f  anon_mib %5.1f  cpu_pct %5.2f\n",
            name, total / 1024, heap / 1024, driver / 1024, anon / 1024,
            100 * (after - before) / hz / seconds
    }' "/proc/$pid/smaps"
kill "$pid"
wait "$pid" 2> /dev/null
exit 0
EOF
chmod +x "$work/measure.sh"

export REST_START=$start REST_END=$end SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$0/measure.sh" game "$1" --data-dir "$0/data" --services http://127.0.0.1:9 \
        --scene game-scene-v2
    "$0/measure.sh" minimal "$2" poll' "$work" "$vorra" "$minimal" | tee "$work/lines"
awk '/^game/ { game = $3 } /^minimal/ { minimal = $3 }
    END { if (minimal > 0) printf "ratio    %.2f (resident memory of the game over the minimal window)\n", game / minimal }' \
    "$work/lines"
