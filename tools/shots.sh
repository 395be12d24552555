#!/bin/sh
# Plays the shipped game headless and lays what it showed on one sheet: each location's first
# level in play, its host greeting the player, then the main menu, the world map, the shop, a
# boss and a level's tally. Every pixel is the game's own; the sheet only scales and places them.
# usage: tools/shots.sh BUILD_DIR OUT (.png or .jpg); SHOTS_KEEP=DIR keeps the full-size shots,
# SCREENSHOTS_OUT=DIR writes the software centre's screenshots there, KEYS_OUT=FILE.jpg the
# keyboard player's focus frames.
set -eu

build=$(cd "$1" && pwd)
out=$2
game="$build/bin/quendrax"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/quendrax-data" "$work" >/dev/null
mkdir -p "$work/shots"

# Two taps pass the logo and the title: the main menu is up by frame 400.
boot='205 touch 1 300 512
206 release 1 300 512
260 touch 1 300 512
261 release 1 300 512'

# run NAME SCRIPT [UNTIL]: one headless game in a folder of its own (a new player's) over the same
# data; with UNTIL, an awk condition on its trace lines, the game is ended once a line meets it.
run() {
    dir="$work/run-$1"
    mkdir -p "$dir/data"
    ln -s "$work/app" "$dir/app"
    printf '%s\n%s\n' "$boot" "$2" | sed "s|@|$work/shots/|" >"$dir/script.txt"
    : >"$dir/trace.txt"
    # Only the frames shot are drawn: the same pictures, most of Mesa's work spared.
    (cd "$dir" && QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null QUENDRAX_DRAW=shots \
        QUENDRAX_SCRIPT="$dir/script.txt" QUENDRAX_TRACE="$dir/trace.txt" \
        exec timeout 900 "$game" >"$dir/out.txt" 2>&1) &
    pid=$!
    while [ -n "${3:-}" ] && kill -0 "$pid" 2>/dev/null; do
        if awk "$3 { found = 1 } END { exit !found }" "$dir/trace.txt"; then
            kill "$pid" 2>/dev/null || true
            break
        fi
        sleep 1
    done
    wait "$pid" || [ -n "${3:-}" ] || echo "shots: run $1 failed" >&2
}

# A new player is asked once about tilt control when play first starts (a level that opens with
# its camera's sweep asks later): a tap answers "No".
no() { printf '%s touch 1 410 636\n%s release 1 410 636' "$1" $(($1 + 1)); }

# A level of the story entered from the main menu as the level selection enters it, the
# scripted player at the racket: its host's picture, then play.
level() {  # NAME LOCATION LEVEL HOST_FRAME PLAY_FRAME
    run "$1" "420 test god on
420 test autoplay on
420 test start 9 $2 $3
$4 shot @$1-host.png
$(no 640)
$(no 720)
$(no 800)
$5 shot @$1.png
$(($5 + 1)) exit"
}

# The tally: a level played to its end once to find when its tally opens, then again to shoot it.
tally() {
    script="420 test god on
420 test autoplay on
420 test start 9 0 2
$(no 640)"
    run tally-end "$script
30000 exit" '$2 == "state" && $4 == "18"'
    opens=$(awk '$2 == "state" && $4 == "18" { print $1; exit }' "$work/run-tally-end/trace.txt")
    if [ -z "$opens" ]; then
        echo "shots: the tally never opened" >&2
        return
    fi
    run tally "$script
$((opens + 90)) shot @tally.png
$((opens + 91)) exit"
}

# A keyboard player's focus frames (KEYS_OUT): the main menu's Online and Shop corners, the world
# map's card, the shop's price bar and the Controls screen's keys panel.
press() { printf '%s keydown %s\n%s keyup %s' "$1" "$2" $(($1 + 1)) "$2"; }
keys() {
    run keys "$(press 420 Up)
450 shot @keys-online.png
$(press 460 Right)
490 shot @keys-store.png
$(press 500 Down)
$(press 520 Left)
$(press 540 Return)
680 shot @keys-map.png
$(press 690 Escape)
$(press 840 Right)
$(press 860 Down)
$(press 880 Return)
$(press 1020 Return)
$(press 1160 Down)
$(press 1180 Down)
1210 shot @keys-shop.png
1211 exit"
    run keys-panel "$(press 420 Down)
$(press 440 Return)
$(press 580 Return)
$(press 720 Down)
$(press 740 Return)
$(press 800 Up)
830 shot @keys-panel.png
831 exit"
}

# The long tally beside the rest, two games at a time.
tally &
tallying=$!
level location0 0 0 520 1100
level location1 1 13 520 1100 &
level location2 2 26 520 1100
wait $!
level location3 3 39 520 1100 &
level location4 4 52 520 1100
wait $!
level location5 5 65 520 1100 &
level location6 6 78 520 1100
wait $!
level boss 0 12 520 1500 &
run front '400 shot @menu.png
420 touch 1 144 666
421 release 1 144 666
540 shot @map.png
541 exit'
wait $!
run shop '420 touch 1 480 800
421 release 1 480 800
520 touch 1 320 339
521 release 1 320 339
700 shot @shop.png
701 exit'
wait "$tallying"
[ -z "${KEYS_OUT:-}" ] || keys

if [ -n "${SHOTS_KEEP:-}" ]; then
    mkdir -p "$SHOTS_KEEP"
    cp "$work"/shots/*.png "$SHOTS_KEEP"/
fi

# Seven levels, seven hosts, then the menus, the boss and the tally: a quarter of the size.
tiles=""
for l in 0 1 2 3 4 5 6; do tiles="$tiles $work/shots/location$l.png"; done
for l in 0 1 2 3 4 5 6; do tiles="$tiles $work/shots/location$l-host.png"; done
for s in menu map shop boss tally; do tiles="$tiles $work/shots/$s.png"; done
for t in $tiles; do
    [ -f "$t" ] || { echo "shots: $(basename "$t") was not taken" >&2; exit 1; }
done
# shellcheck disable=SC2086
montage $tiles -tile 7x -geometry 150x256+4+4 -background '#101018' "$work/sheet.png"
case "$out" in
*.jpg) convert "$work/sheet.png" -quality 85 "$out" ;;
*) cp "$work/sheet.png" "$out" ;;
esac
echo "shots: $out"

if [ -n "${KEYS_OUT:-}" ]; then
    tiles=""
    for s in online store map shop panel; do
        [ -f "$work/shots/keys-$s.png" ] || { echo "shots: keys-$s.png was not taken" >&2; exit 1; }
        tiles="$tiles $work/shots/keys-$s.png"
    done
    # shellcheck disable=SC2086
    montage $tiles -tile 5x -geometry 300x512+4+4 -background '#101018' "$work/keys.png"
    convert "$work/keys.png" -quality 85 "$KEYS_OUT"
    echo "shots: $KEYS_OUT"
fi

# The software centre's screenshots (the AppStream file names them): full size, the game's shape,
# without ImageMagick's date chunks so the same game gives the same files.
if [ -n "${SCREENSHOTS_OUT:-}" ]; then
    mkdir -p "$SCREENSHOTS_OUT"
    for s in location0:green-hills menu:main-menu map:world-map boss:boss shop:shop; do
        convert "$work/shots/${s%%:*}.png" -strip -define png:exclude-chunks=date,time \
            "$SCREENSHOTS_OUT/${s#*:}.png"
    done
    echo "shots: screenshots in $SCREENSHOTS_OUT"
fi
