#!/bin/sh
# The perfect player's walk-through of Green Hills 10 and 11 (god mode, headless, undrawn) played
# RUNS times, JOBS games at a time, each left on the screens after the tally for a long while:
# odd runs sit on Location Complete to the end, even ones tap on through the host, the world map
# and the screens after. Prints a line for each run that did not end well and a count at the end;
# exits 1 when any run died. A fault that only shows under load wants JOBS near the core count.
# usage: tools/stress-walkthrough.sh BUILD_DIR [RUNS [JOBS]]
#   STRESS_PROGRAM  the game to run (default BUILD_DIR/bin/quendrax: an ASan or TSan build's
#                   program may be named; the data still comes from BUILD_DIR)
#   STRESS_FRAMES   the frame of the exit (default 40000; Location Complete is reached near 23600)
#   STRESS_ENV      more of the games' environment, e.g. "MALLOC_CHECK_=3 MALLOC_PERTURB_=165" (glibc's
#                   debugging malloc is then preloaded, without which MALLOC_CHECK_ checks nothing)
#   STRESS_KEEP     a folder that keeps each failed run's folder (trace, output, error output
#                   and the core, when the kernel writes it there)
# A run that dies leaves a core in its folder (the kernel's core pattern must be a plain file
# name, as it is by default): its backtraces (gdb) are printed after the count, so the cause of
# a crash seen once in a hundred runs is not lost with its folder.
set -eu

# One run (the script calls itself through xargs): its line when it did not end well.
if [ "${1:-}" = --one ]; then
    n=$2
    dir="$STRESS_WORK/run-$n"
    mkdir -p "$dir"
    ln -s "$STRESS_WORK/base/app" "$dir/app"
    {
        # Two taps pass the logo and the title; the perfect player then takes the finger.
        printf '205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n'
        printf '420 test god on\n420 test autoplay on\n420 test start 9 0 9\n'
        if [ $((n % 2)) -eq 0 ]; then
            f=24000
            while [ "$f" -lt "$STRESS_FRAMES" ]; do
                printf '%s touch 1 300 512\n%s release 1 300 512\n' "$f" $((f + 1))
                f=$((f + 900))
            done
        fi
        printf '%s exit\n' "$STRESS_FRAMES"
    } >"$dir/script.txt"
    status=0
    # shellcheck disable=SC2086 # STRESS_ENV is a list of NAME=value words
    # A run that dies leaves its core in its folder (kept with STRESS_KEEP) for gdb.
    (cd "$dir" && ulimit -c unlimited 2>/dev/null; exec env QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null QUENDRAX_DRAW=off LP_NUM_THREADS=1 \
        QUENDRAX_SCRIPT="$dir/script.txt" QUENDRAX_TRACE="$dir/trace.txt" ${STRESS_ENV:-} \
        timeout -s KILL 1800 "$STRESS_PROGRAM" >"$dir/out.txt" 2>"$dir/err.txt") || status=$?
    if [ "$status" -ne 0 ]; then
        echo "run $n: status $status at \"$(tail -n1 "$dir/trace.txt" 2>/dev/null)\": $(grep -v '^timeout: ' "$dir/err.txt" | tail -n1)"
        # Printed whole at the end: lines of games running side by side would interleave.
        {
            echo "== run $n: status $status; the error output's last lines:"
            tail -n 20 "$dir/err.txt"
            found=
            for core in "$dir"/core "$dir"/core.*; do
                [ -f "$core" ] || continue
                found=1
                if command -v gdb >/dev/null; then
                    echo "== run $n: backtraces from $(basename "$core"):"
                    gdb -batch -nx -q -ex 'set pagination off' -ex 'echo -- the thread that died:\n' -ex 'bt 40' \
                        -ex 'echo -- every thread:\n' -ex 'thread apply all bt 16' "$STRESS_PROGRAM" "$core" 2>&1 |
                        grep -v '^\[New LWP\|^warning: \|^Downloading'
                else
                    echo "== run $n: a core, and no gdb to read it"
                fi
            done
            [ -n "$found" ] || echo "== run $n: no core (is ulimit -c or the core pattern in the way?)"
        } >"$STRESS_WORK/cause-$n.txt" 2>&1
        if [ -n "${STRESS_KEEP:-}" ]; then
            mkdir -p "$STRESS_KEEP"
            rm -f "$dir/app"
            cp -r "$dir" "$STRESS_KEEP/run-$n"
        fi
    elif ! grep -q ' state 17 19$' "$dir/trace.txt"; then
        echo "run $n: Location Complete never reached"
    fi
    rm -rf "$dir"
    exit 0
fi

build=$(cd "$1" && pwd)
runs=${2:-12}
jobs=${3:-4}
[ "$jobs" -gt 6 ] && jobs=6  # a shared machine: never more than six games at once
STRESS_PROGRAM=${STRESS_PROGRAM:-$build/bin/quendrax}
STRESS_FRAMES=${STRESS_FRAMES:-40000}
STRESS_WORK=$(mktemp -d)
# Since glibc 2.34 MALLOC_CHECK_ does nothing unless the debugging malloc is preloaded.
case "${STRESS_ENV:-}" in
*MALLOC_CHECK_*LD_PRELOAD* | *LD_PRELOAD*MALLOC_CHECK_*) ;;
*MALLOC_CHECK_*)
    for lib in /usr/lib/*/libc_malloc_debug.so.0; do
        [ -e "$lib" ] && STRESS_ENV="$STRESS_ENV LD_PRELOAD=$lib" && break
    done
    ;;
esac
export STRESS_PROGRAM STRESS_FRAMES STRESS_WORK STRESS_ENV
trap 'rm -rf "$STRESS_WORK"' EXIT

"$build/bin/quendrax-data" "$STRESS_WORK/base" >/dev/null
start=$(date +%s)
seq 1 "$runs" | xargs -P "$jobs" -I{} sh "$0" --one {} | tee "$STRESS_WORK/lines"
died=$(grep -c ': status ' "$STRESS_WORK/lines" || true)
for cause in "$STRESS_WORK"/cause-*.txt; do
    [ -f "$cause" ] && cat "$cause"
done
echo "stress: $runs runs, $jobs at a time, $died died, $(($(date +%s) - start)) s"
[ "$died" -eq 0 ]
