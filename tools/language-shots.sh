#!/bin/sh
# Plays the shipped game headless once a language, as a new player on a desktop of that locale,
# and lays what it showed on one sheet: a column a language (en fr de it es zh ja ko pt_BR), its
# rows the main menu, the shop, the shop's first list (the upgrades), a location's level selection
# with its card and its secret levels open, the information hub, the Custom levels page with a
# player's set, the level editor, a level's host and a level's tally with the add-on slots bought.
# Every pixel is the game's own; the sheet only scales and places them.
# usage: tools/language-shots.sh BUILD_DIR OUT (.png or .jpg); SHOTS_KEEP=DIR keeps the shots.
set -eu

build=$(cd "$1" && pwd)
out=$2
game="$build/bin/quendrax"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/quendrax-data" "$work" >/dev/null
mkdir -p "$work/shots"

boot='205 touch 1 300 512
206 release 1 300 512
260 touch 1 300 512
261 release 1 300 512'
locales="en_US fr_FR de_DE it_IT es_ES zh_CN ja_JP ko_KR pt_BR"

# run NAME LOCALE SCRIPT [UNTIL]: one headless game of a new player under LANG=LOCALE.UTF-8; with
# UNTIL, an awk condition on its trace lines, the game is ended once a line meets it.
run() {
    dir="$work/run-$1"
    mkdir -p "$dir/data"
    ln -s "$work/app" "$dir/app"
    # The player's own levels stay in the run's folder, with a set of theirs to show.
    mkdir -p "$dir/xdg/quendrax/levels/first-steps"
    printf 'title First steps\nauthor Ann\n' >"$dir/xdg/quendrax/levels/first-steps/set.txt"
    printf '%s\n%s\n' "$boot" "$3" | sed "s|@|$work/shots/|" >"$dir/script.txt"
    : >"$dir/trace.txt"
    # Only the frames shot are drawn: the same pictures, most of Mesa's work spared.
    (cd "$dir" && env -u LC_ALL -u LC_MESSAGES LANG="$2.UTF-8" QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null \
        QUENDRAX_DRAW=shots QUENDRAX_SCRIPT="$dir/script.txt" QUENDRAX_TRACE="$dir/trace.txt" XDG_DATA_HOME="$dir/xdg" \
        timeout 900 "$game" >"$dir/out.txt" 2>&1) &
    pid=$!
    while [ -n "${4:-}" ] && kill -0 "$pid" 2>/dev/null; do
        if awk "$4 { found = 1 } END { exit !found }" "$dir/trace.txt"; then
            kill "$pid" 2>/dev/null || true
            break
        fi
        sleep 1
    done
    wait "$pid" || [ -n "${4:-}" ] || echo "language-shots: run $1 failed" >&2
}

# A new player is asked once about tilt control when play first starts: a tap answers "No".
no() { printf '%s touch 1 410 636\n%s release 1 410 636' "$1" $(($1 + 1)); }

# The main menu, the shop with its categories' pictures, then its first list.
menus() {  # LOCALE
    run "$1-menu" "$1" "400 shot @$1-menu.png
420 touch 1 480 800
421 release 1 480 800
560 shot @$1-shop.png
580 touch 1 320 339
581 release 1 320 339
760 shot @$1-list.png
761 exit"
}

# With everything open (the cheat's unlock): location 0's level selection, back twice to the main
# menu, the information hub, back, the Custom levels page and the editor of a new level.
pages() {  # LOCALE
    run "$1-pages" "$1" "300 test unlock all
420 touch 1 144 666
421 release 1 144 666
520 touch 1 300 371
521 release 1 300 371
700 shot @$1-levels.png
720 touch 1 540 960
721 release 1 540 960
860 touch 1 540 960
861 release 1 540 960
1000 touch 1 56 968
1001 release 1 56 968
1200 shot @$1-information.png
1220 touch 1 540 960
1221 release 1 540 960
1360 touch 1 505 973
1361 release 1 505 973
1500 shot @$1-custom.png
1520 touch 1 165 851
1521 release 1 165 851
1700 shot @$1-editor.png
1701 exit"
}

# A level's host once its line is whole: the loading before it waits for a tap, so once to find
# when it starts waiting, then again to tap there and shoot the host well after its text has run.
host() {  # LOCALE
    run "$1-wait" "$1" "420 test start 9 0 0
3000 exit" '$1 > 420 && $2 == "load" && $4 == "34"'
    waits=$(awk '$1 > 420 && $2 == "load" && $4 == "34" { print $1; exit }' "$work/run-$1-wait/trace.txt")
    if [ -z "$waits" ]; then
        echo "language-shots: the level's loading never waited for a tap ($1)" >&2
        return
    fi
    run "$1-host" "$1" "420 test start 9 0 0
$((waits + 10)) touch 1 300 512
$((waits + 11)) release 1 300 512
$((waits + 250)) shot @$1-host.png
$((waits + 251)) exit"
}

# The tally of story level 0 2 played by the scripted player, every upgrade bought (the add-on
# slots among them): once to find when it opens, then again to shoot it.
tally() {  # LOCALE
    script="300 test unlock all
420 test god on
420 test autoplay on
420 test start 9 0 2
$(no 640)"
    run "$1-end" "$1" "$script
30000 exit" '$2 == "state" && $4 == "18"'
    opens=$(awk '$2 == "state" && $4 == "18" { print $1; exit }' "$work/run-$1-end/trace.txt")
    if [ -z "$opens" ]; then
        echo "language-shots: the tally never opened ($1)" >&2
        return
    fi
    run "$1-tally" "$1" "$script
$((opens + 90)) shot @$1-tally.png
$((opens + 91)) exit"
}

# Three languages at a time.
for group in "en_US fr_FR de_DE" "it_IT es_ES zh_CN" "ja_JP ko_KR pt_BR"; do
    for l in $group; do
        (menus "$l" && pages "$l" && host "$l" && tally "$l") &
    done
    wait
done

if [ -n "${SHOTS_KEEP:-}" ]; then
    mkdir -p "$SHOTS_KEEP"
    cp "$work"/shots/*.png "$SHOTS_KEEP"/
fi

tiles=""
for row in menu shop list levels information custom editor host tally; do
    for l in $locales; do tiles="$tiles $work/shots/$l-$row.png"; done
done
for t in $tiles; do
    [ -f "$t" ] || { echo "language-shots: $(basename "$t") was not taken" >&2; exit 1; }
done
# shellcheck disable=SC2086
montage $tiles -tile 9x -geometry 150x256+4+4 -background '#101018' "$work/sheet.png"
case "$out" in
*.jpg) convert "$work/sheet.png" -quality 85 "$out" ;;
*) cp "$work/sheet.png" "$out" ;;
esac
echo "language-shots: $out"
