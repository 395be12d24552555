#!/bin/sh
# The perfect player's walk-through of Green Hills 10 and 11 (god mode, headless, undrawn; or in
# a window, drawn) played RUNS times, JOBS games at a time, each left on the screens after the tally for a long while:
# odd runs sit on Location Complete to the end, even ones tap on through the host, the world map
# and the screens after. Prints the settings it runs with, a line for each run that did not end
# well and, at the end, the count of deaths, hangs and runs that never reached Location Complete
# beside those settings and the load; exits 1 when any run failed so. A fault that only shows
# under load wants JOBS near the core count.
# usage: tools/stress-walkthrough.sh BUILD_DIR [RUNS [JOBS]]
#   STRESS_PROGRAM  the game to run (default BUILD_DIR/bin/quendrax: an ASan or TSan build's
#                   program may be named; the data still comes from BUILD_DIR)
#   STRESS_FRAMES   the frame of the exit (default 40000; Location Complete is reached near 23600)
#   STRESS_ENV      more of the games' environment, e.g. "MALLOC_CHECK_=3 MALLOC_PERTURB_=165" (glibc's
#                   debugging malloc is then preloaded, without which MALLOC_CHECK_ checks nothing)
#   STRESS_KEEP     a folder that keeps a copy of each dead run's folder
#   STRESS_DATA     a folder holding app/native/data/ already written (default: BUILD_DIR/bin/quendrax-data
#                   writes one afresh)
#   STRESS_LP_THREADS  llvmpipe's rasteriser threads (LP_NUM_THREADS) for the games: a number, or
#                   "mesa" for Mesa's own choice (default 1). A game run undrawn asks for none
#                   itself, so the number only tells on a program from before that.
#   STRESS_GDB      1: each game runs under gdb, which prints every thread's backtrace where a game dies
#                   whatever the kernel does with cores (a core pattern that pipes to a handler
#                   such as systemd-coredump or apport leaves no file)
#   STRESS_WINDOW   1: each game draws every frame and shows it in a desktop window (SDL's X11
#                   driver) on an Xvfb server of its own, as a player on software GL sees it
#   STRESS_CPUS     the cores the games (and their servers) are pinned to, as taskset -c takes
#                   them (e.g. 4-7); JOBS may then reach two a core of them
# A run killed at its time cap counts as hung; one that never reached Location Complete as failed.
# Each run has its own folder, its own copy of the data's folders (the files hard-linked): the game
# works in its data folder, where the kernel writes a core with the default core pattern. A dead
# run's folder (script, trace, output, error output, its core or gdb's account) is kept in the work
# folder, which is then left in place and named, and its backtraces are printed after the count,
# so the cause of a crash seen once in a hundred runs is not lost.
set -eu

# One run (the script calls itself through xargs): its line when it did not end well.
if [ "${1:-}" = --one ]; then
    n=$2
    dir="$STRESS_WORK/run-$n"
    mkdir -p "$dir"
    # Folders of its own (a core lands in the game's working folder, the data's), files shared.
    cp -al "$STRESS_BASE/app" "$dir/app" 2>/dev/null || { rm -rf "$dir/app" && cp -a "$STRESS_BASE/app" "$dir/app"; }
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
    pin=
    [ -z "${STRESS_CPUS:-}" ] || pin="taskset -c $STRESS_CPUS"
    video="QUENDRAX_VIDEO=headless QUENDRAX_DRAW=off"
    if [ "${STRESS_WINDOW:-0}" = 1 ]; then
        # The server writes its display number once it listens, or dies without.
        $pin Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$dir/display" >/dev/null 2>&1 &
        server=$!
        while [ ! -s "$dir/display" ] && kill -0 "$server" 2>/dev/null; do sleep 0.1; done
        # shellcheck disable=SC2064 # the server of this run, known now
        trap "kill $server 2>/dev/null" EXIT
        video="QUENDRAX_VIDEO=sdl SDL_VIDEODRIVER=x11 DISPLAY=:$(head -n1 "$dir/display") QUENDRAX_DRAW=on"
    fi
    status=0
    if [ "${STRESS_GDB:-0}" = 1 ]; then
        # gdb stops the game on a fatal signal only, prints the backtraces and then kills it.
        # shellcheck disable=SC2086 # STRESS_ENV, STRESS_LP_ENV, pin and video are lists of words
        (cd "$dir" && exec timeout -s KILL "$STRESS_CAP" gdb -batch -nx -q -return-child-result -iex 'set debuginfod enabled off' \
            -ex 'set pagination off' -ex 'handle all nostop noprint pass' \
            -ex 'handle SIGSEGV SIGBUS SIGFPE SIGILL SIGABRT stop print' -ex run \
            -ex 'echo -- the thread that died:\n' -ex 'bt 40' -ex 'echo -- every thread:\n' -ex 'thread apply all bt 16' \
            --args sh -c 'exec "$@" >out.txt 2>err.txt' game $pin env $video QUENDRAX_AUDIO=null $STRESS_LP_ENV \
            QUENDRAX_SCRIPT="$dir/script.txt" QUENDRAX_TRACE="$dir/trace.txt" ${STRESS_ENV:-} "$STRESS_PROGRAM" \
            >"$dir/gdb.txt" 2>&1 </dev/null) || status=$?
        # "Program received signal ..." when the game has one thread, "Thread N "name" received ..." else.
        signal=$(sed -n 's/^\(Program\|Thread .*\) received signal \(SIG[A-Z]*\).*/\2/p' "$dir/gdb.txt" | head -n1)
        case "$signal" in
        SIGILL) status=132 ;;
        SIGABRT) status=134 ;;
        SIGBUS) status=135 ;;
        SIGFPE) status=136 ;;
        SIGSEGV) status=139 ;;
        esac
    else
        # shellcheck disable=SC2086,SC3045 # STRESS_ENV, STRESS_LP_ENV, pin and video are lists of words; dash has ulimit -c
        (cd "$dir" && ulimit -c unlimited 2>/dev/null; exec $pin env $video QUENDRAX_AUDIO=null $STRESS_LP_ENV \
            QUENDRAX_SCRIPT="$dir/script.txt" QUENDRAX_TRACE="$dir/trace.txt" ${STRESS_ENV:-} \
            timeout -s KILL "$STRESS_CAP" "$STRESS_PROGRAM" >"$dir/out.txt" 2>"$dir/err.txt") || status=$?
    fi
    incomplete=
    if [ "$status" -eq 0 ] && ! grep -q ' state 17 19$' "$dir/trace.txt"; then
        incomplete=1
    fi
    if [ "$status" -eq 137 ]; then
        echo "run $n: hung (killed at its time cap) at \"$(tail -n1 "$dir/trace.txt" 2>/dev/null)\""
    elif [ -n "$incomplete" ]; then
        echo "run $n: never reached Location Complete, ended at \"$(tail -n1 "$dir/trace.txt" 2>/dev/null)\""
    fi
    if [ "$status" -ne 0 ] || [ -n "$incomplete" ]; then
        [ "$status" -eq 0 ] || [ "$status" -eq 137 ] || echo "run $n: status $status at \"$(tail -n1 "$dir/trace.txt" 2>/dev/null)\": $(grep -v '^timeout: ' "$dir/err.txt" 2>/dev/null | tail -n1)"
        # The cores beside the run's other files, the data's links gone.
        find "$dir/app" -type f \( -name core -o -name 'core.*' \) -exec mv {} "$dir/" \; 2>/dev/null || true
        rm -rf "$dir/app"
        # Printed whole at the end: lines of games running side by side would interleave.
        {
            echo "== run $n: status $status, its folder $dir; the error output's last lines:"
            tail -n 20 "$dir/err.txt" 2>/dev/null || true
            if [ -f "$dir/gdb.txt" ]; then
                echo "== run $n: gdb's account:"
                grep -v '^Using host libthread_db\|^\[New \|^\[Thread \|^\[Inferior \|^\[Detaching \|^warning: \|^Downloading\|^process [0-9]* is executing' \
                    "$dir/gdb.txt" | tail -n 400
            fi
            found=
            for core in "$dir"/core "$dir"/core.*; do
                [ -f "$core" ] || continue
                found=1
                if command -v gdb >/dev/null; then
                    echo "== run $n: backtraces from $core:"
                    gdb -batch -nx -q -iex 'set debuginfod enabled off' -ex 'set pagination off' -ex 'echo -- the thread that died:\n' -ex 'bt 40' \
                        -ex 'echo -- every thread:\n' -ex 'thread apply all bt 16' "$STRESS_PROGRAM" "$core" 2>&1 |
                        grep -v '^\[New LWP\|^warning: \|^Downloading'
                else
                    echo "== run $n: a core ($core), and no gdb to read it"
                fi
            done
            if [ -z "$found" ] && [ ! -f "$dir/gdb.txt" ] && [ "$status" -ne 0 ]; then
                echo "== run $n: no core (core pattern '$(cat /proc/sys/kernel/core_pattern 2>/dev/null)';" \
                    "STRESS_GDB=1 runs the games under gdb, whatever the kernel does with cores)"
            fi
        } >"$STRESS_WORK/cause-$n.txt" 2>&1
        if [ -n "${STRESS_KEEP:-}" ]; then
            mkdir -p "$STRESS_KEEP"
            cp -r "$dir" "$STRESS_KEEP/run-$n"
        fi
        exit 0
    fi
    rm -rf "$dir"
    exit 0
fi

build=$(cd "$1" && pwd)
runs=${2:-12}
jobs=${3:-4}
# A shared machine: never more than six games at once, or two a core of those they are pinned to.
most=6
[ -z "${STRESS_CPUS:-}" ] || most=$((2 * $(taskset -c "$STRESS_CPUS" nproc)))
[ "$jobs" -gt "$most" ] && jobs=$most
STRESS_PROGRAM=${STRESS_PROGRAM:-$build/bin/quendrax}
STRESS_FRAMES=${STRESS_FRAMES:-40000}
# A run's time cap: a drawn frame in a window costs many undrawn ones.
STRESS_CAP=1800
[ "${STRESS_WINDOW:-0}" != 1 ] || STRESS_CAP=7200
case "${STRESS_LP_THREADS:=1}" in
mesa) STRESS_LP_ENV= ;;
*[!0-9]* | '')
    echo "stress: STRESS_LP_THREADS is a number or mesa, not '$STRESS_LP_THREADS'" >&2
    exit 2
    ;;
*) STRESS_LP_ENV="LP_NUM_THREADS=$STRESS_LP_THREADS" ;;
esac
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
if [ "${STRESS_GDB:-0}" = 1 ] && ! command -v gdb >/dev/null; then
    echo "stress: STRESS_GDB=1 wants gdb (make deps installs it)" >&2
    exit 2
fi
if [ -n "${STRESS_DATA:-}" ]; then
    STRESS_BASE=$(cd "$STRESS_DATA" && pwd)
else
    STRESS_BASE="$STRESS_WORK/base"
fi
export STRESS_PROGRAM STRESS_FRAMES STRESS_WORK STRESS_ENV STRESS_BASE STRESS_GDB STRESS_LP_ENV STRESS_WINDOW STRESS_CPUS STRESS_CAP
# The work folder goes unless a run died in it.
trap 'if ls -d "$STRESS_WORK"/run-* >/dev/null 2>&1; then rm -rf "$STRESS_WORK/base"; else rm -rf "$STRESS_WORK"; fi' EXIT

[ -n "${STRESS_DATA:-}" ] || "$build/bin/quendrax-data" "$STRESS_BASE" >/dev/null
if [ "${STRESS_WINDOW:-0}" = 1 ]; then
    command -v Xvfb >/dev/null || {
        echo "stress: STRESS_WINDOW=1 wants Xvfb (make deps installs it)" >&2
        exit 2
    }
    shown="in a window (Xvfb), drawn"
else
    shown="headless, QUENDRAX_DRAW=off"
fi
settings="LP_NUM_THREADS=$STRESS_LP_THREADS, $shown, cores ${STRESS_CPUS:-any}, $STRESS_FRAMES frames, STRESS_ENV='${STRESS_ENV:-}', gdb ${STRESS_GDB:-0}, program $STRESS_PROGRAM"
echo "stress: settings: $settings"
echo "stress: load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
seq 1 "$runs" | xargs -P "$jobs" -I{} sh "$0" --one {} | tee "$STRESS_WORK/lines"
died=$(grep -c ': status ' "$STRESS_WORK/lines" || true)
hung=$(grep -c ': hung ' "$STRESS_WORK/lines" || true)
incomplete=$(grep -c ': never reached Location Complete' "$STRESS_WORK/lines" || true)
failed=$((died + hung + incomplete))
for cause in "$STRESS_WORK"/cause-*.txt; do
    [ -f "$cause" ] && cat "$cause"
done
echo "stress: $runs runs, $jobs at a time, $died died, $hung hung, $incomplete never reached Location Complete," \
    "$(($(date +%s) - start)) s, load at the end $(cut -d' ' -f1-3 /proc/loadavg); $settings"
[ "$failed" -eq 0 ] || echo "stress: the dead runs' folders are kept in $STRESS_WORK"
[ "$failed" -eq 0 ]
