#!/usr/bin/env bash
# Instructions and allocations per step of vorra-sim, per setting: the whole process counted by
# valgrind (callgrind for instructions, memcheck's heap summary for allocations), divided by the
# steps the run reports. Counts do not depend on the machine's load, unlike times.
#   bench/ai/per_step.sh [VORRA_SIM [GAMES]]   (default build/tools/vorra-sim/vorra-sim, 300)
set -eu
sim=${1:-build/tools/vorra-sim/vorra-sim}
games=${2:-300}
command -v valgrind > /dev/null || { echo "per_step.sh: needs valgrind" >&2; exit 2; }
settings=("--players 2" "--players 3" "--players 4" "--players 4 --random-phases"
          "--players 4 --quick" "--players 3 --quick --random-phases" "--players 4 --local-seat0")
for setting in "${settings[@]}"; do
    # shellcheck disable=SC2086
    counted=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "$sim" --seed 1 --games "$games" $setting 2>&1)
    steps=$(echo "$counted" | sed -n 's/^games=[0-9]* steps=\([0-9]*\).*/\1/p')
    instructions=$(echo "$counted" | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    # shellcheck disable=SC2086
    allocations=$(valgrind "$sim" --seed 1 --games "$games" $setting 2>&1 |
        sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,)
    awk -v s="$setting" -v n="$steps" -v i="$instructions" -v a="$allocations" 'BEGIN {
        printf "%-36s steps=%-8d instructions/step=%7.0f allocations/step=%6.3f\n", s, n, i / n, a / n }'
done
