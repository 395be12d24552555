#!/bin/sh
# A new player's first level in a desktop window: the game on a private Xvfb server through SDL's
# X11 driver, a fresh save, taps from the main menu to the world map, Green Hills and its first
# level, then the casual player's finger (a person's reaction, hand speed and aim, on its own
# lives). It prints how the level ended and its minutes (16 ms a frame), and keeps three pictures:
# the game's own shot mid-level and at the tally, and the X screen as the window showed it there.
# usage: tools/window-level.sh BUILD_DIR OUT_DIR [SEED]
set -eu

build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
rm -f "$out/mid-level.png" "$out/mid-window.png" "$out/tally.png" "$out/tally-window.png" "$out/trace.txt"
seed=${3:-1}
work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/quendrax-data" "$work" >/dev/null
mkdir -p "$work/data"

# Xvfb names the display it listens on once it is up.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.2
done
[ -s "$work/display" ] || { echo "window-level: Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

tap() { printf '%s touch 1 %s %s\n%s release 1 %s %s\n' "$1" "$2" "$3" $(($1 + 1)) "$2" "$3"; }
# Two taps pass the logo and the title; the world-map brick, Green Hills, its first level; then
# a new player is asked whether to show the tutorial pop-ups: "Yes". The casual player then taps
# on through the loading, the host and the pop-ups, and plays. The game shoots itself every 60 frames (almost a second); the
# shots wanted are kept at the end.
mkdir -p "$work/shots"
{
    tap 205 300 512
    tap 260 300 512
    tap 420 144 666
    tap 520 300 371
    tap 620 78 800
    tap 700 190 636
    echo "702 test autoplay casual $seed"
    f=900
    while [ $f -le 20000 ]; do
        echo "$f shot $work/shots/$f.png"
        f=$((f + 60))
    done
    echo "20100 exit"
} | sort -s -n -k1,1 >"$work/script.txt"

: >"$work/trace.txt"
(cd "$work" && DISPLAY="$display" SDL_VIDEODRIVER=x11 QUENDRAX_VIDEO=sdl QUENDRAX_AUDIO=null LP_NUM_THREADS=2 \
    QUENDRAX_SCRIPT="$work/script.txt" QUENDRAX_TRACE="$work/trace.txt" exec timeout 1800 "$build/bin/quendrax" \
    >"$work/out.txt" 2>&1) &
gpid=$!

last() { tail -n1 "$work/trace.txt" | awk '{ print $1 + 0 }'; }
first() { awk "$1 { print \$1; exit }" "$work/trace.txt"; }
# Play starts at the level's "state N 12", ends at "end"; the tally counts up from "state 16 17"
# until the player goes on. The window itself is taken from the X screen a minute and a half into
# play and three seconds into the tally.
play=""
end=""
tally=""
while kill -0 "$gpid" 2>/dev/null && [ -z "$tally" ]; do
    [ -n "$play" ] || play=$(first '$2 == "level" { seen = 1 } seen && $2 == "state" && $4 == "12"')
    [ -n "$end" ] || end=$(first '$2 == "end"')
    [ -n "$end" ] && tally=$(first '$2 == "state" && $4 == "17"')
    if [ -n "$play" ] && [ ! -f "$out/mid-window.png" ] && [ "$(last)" -ge $((play + 5600)) ]; then
        DISPLAY="$display" import -window root "$out/mid-window.png" 2>/dev/null || true
    fi
    sleep 0.2
done
[ -n "$play" ] || { echo "window-level: the level never started" >&2; cat "$work/out.txt" >&2; exit 1; }
[ -n "$end" ] || { echo "window-level: the level never ended" >&2; exit 1; }
if [ -n "$tally" ]; then
    while kill -0 "$gpid" 2>/dev/null && [ "$(last)" -lt $((tally + 180)) ]; do sleep 0.05; done
    DISPLAY="$display" import -window root "$out/tally-window.png" 2>/dev/null || true
    # The game's shot from three seconds in is written within a second.
    while kill -0 "$gpid" 2>/dev/null && [ "$(last)" -lt $((tally + 245)) ]; do sleep 0.05; done
fi
kill "$gpid" 2>/dev/null || true
wait "$gpid" 2>/dev/null || true
gpid=""
cp "$work/trace.txt" "$out/trace.txt"
# The game's own shots: the first past a minute and a half of play, and the first three seconds
# into the tally.
pick() {  # the first shot at FRAME or later, or nothing
    for f in $(ls "$work/shots" | sed 's/.png//' | sort -n); do
        [ "$f" -ge "$1" ] && { echo "$f"; return 0; }
    done
    return 0
}
m=$(pick $((play + 5600)))
[ -n "$m" ] && cp "$work/shots/$m.png" "$out/mid-level.png"
if [ -n "$tally" ]; then
    t=$(pick $((tally + 180)))
    [ -n "$t" ] && cp "$work/shots/$t.png" "$out/tally.png"
fi
outcome=$(awk '$2 == "end" { print $3; exit }' "$work/trace.txt")
printf 'Green Hills level 1 %s in %s frames, %s minutes (play from frame %s, tally at %s)\n' "$outcome" \
    $((end - play)) "$(awk -v f=$((end - play)) 'BEGIN { printf "%.2f", f * 0.016 / 60 }')" "$play" "${tally:--}"
ls "$out"
