#!/usr/bin/env bash
# A local table played through the real window: scripts/run with the programs of the build,
# on the X display it is given (tests/game/under_xvfb.sh makes one). Clicks the start button
# and then the auto-play button where the board's layout puts them for the window's size,
# waits (bounded) until the server ends the deal with its result, takes screenshots of the
# dealt table, a trick in play and the result box, and ends everything by process id.
#   LocalTableSmoke.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d)
logs=$home/logs

run_pid=""
client=""
fail() {
  echo "LocalTableSmoke: $*" >&2
  for log in gameserver hall client; do
    [ -f "$logs/$log.log" ] && { echo "--- $log.log (end)" >&2; tail -n 25 "$logs/$log.log" >&2; }
  done
  exit 1
}
cleanup() {
  local pid
  for pid in $client $run_pid; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  [ -n "$run_pid" ] && wait "$run_pid" 2>/dev/null || true
  [ -d "$logs" ] && cp "$logs"/*.log "$out/" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# Polls the condition every 0.1 s for at most the given seconds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "gave up waiting for $what"
    kill -0 "$run_pid" 2>/dev/null || fail "scripts/run ended while waiting for $what"
    sleep 0.1
  done
}
server_saw() { grep -q -- "$1" "$logs/gameserver.log" 2>/dev/null; }
client_started() {
  client=$(sed -n 's/^hall: started the client, process \([0-9]*\)$/\1/p' "$logs/hall.log" 2>/dev/null)
  [ -n "$client" ]
}
window=""
geometry=""
# The client's newest window whose size can be read (a window made and closed during the
# start-up is passed over).
window_shown() {
  window=$(xdotool search --pid "$client" --name 'local table' 2>/dev/null | tail -n 1)
  [ -n "$window" ] && geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) &&
    [[ $geometry == *WIDTH=* ]]
}
shoot() { import -window root "$out/$1.png"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

ZABRIK_HOME=$home SDL_AUDIODRIVER=dummy "$source_dir/scripts/run" --built "$build_dir" --seed 5 --think 100 \
  >"$out/run.log" 2>&1 &
run_pid=$!

wait_for 40 "the client" client_started
wait_for 40 "the client's window" window_shown
wait_for 20 "the client entering the table" server_saw 'request session=[0-9]* id=200110'
wait_for 20 "the client's window after entering" window_shown
eval "$geometry"  # WIDTH, HEIGHT

# The frame gives the board the window less its top bar, its margins, the side bars and the
# splitter; the start button sits at the middle of the board, three quarters down; the
# auto-play button 97 points left of the board's right edge and 50 above its bottom.
margin=4 top_bar=25 splitter=6
side_bar=$((WIDTH >= 1280 ? 282 : (WIDTH * 2 / 9 > 250 ? WIDTH * 2 / 9 : 250)))
left=$margin
top=$top_bar
right=$((WIDTH - side_bar - margin - splitter))
bottom=$((HEIGHT - margin))
start_x=$((left + (right - left) / 2))
start_y=$((top + 3 * (bottom - top) / 4))
auto_x=$((right - 97))
auto_y=$((bottom - 50))

# The auto-play button's place, to see when the button shows there and when it changes.
button_area() { import -window root -crop "56x22+$((auto_x - 28))+$((auto_y - 11))" +repage "$home/$1.png"; }
differs() {
  local count
  count=$(compare -metric AE "$home/$1.png" "$home/$2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${count%.*}" -gt 100 ]
}
auto_play_shown() { button_area area-now && differs area-felt area-now; }
auto_play_changed() { button_area area-now && differs area-button area-now; }

sleep 1  # the first frames are drawn and the board laid out
shoot table
button_area area-felt
# A click before the board takes input is lost: clicked again while no ready request came.
for _ in 1 2 3 4; do
  click "$start_x" "$start_y"
  for _ in $(seq 50); do
    server_saw 'request session=[0-9]* id=201160' && break 2
    sleep 0.1
  done
done
wait_for 1 "the ready request after the start button" server_saw 'request session=[0-9]* id=201160'
wait_for 30 "the end of the deal animation" server_saw '221168'
shoot dealt
wait_for 30 "the auto-play button" auto_play_shown
cp "$home/area-now.png" "$home/area-button.png"
click "$auto_x" "$auto_y"
xdotool mousemove --window "$window" $((left + 40)) $((top + 120))
wait_for 10 "auto-play to switch on" auto_play_changed
wait_for 30 "a trick in play" server_saw '221170'
shoot trick
wait_for 90 "the deal's result" server_saw '211080'
sleep 3  # the result box slides in
shoot result

# Closing the client ends the stand-in and the server with it.
kill -TERM "$client"
status=0
wait "$run_pid" || status=$?
run_pid=""
[ "$status" -eq 0 ] || fail "scripts/run ended with $status"
started="$client $(sed -n 's/^run: .*(server process \([0-9]*\), hall stand-in \([0-9]*\)).*$/\1 \2/p' "$out/run.log")"
for pid in $started; do
  kill -0 "$pid" 2>/dev/null && fail "process $pid is still running"
done
echo "LocalTableSmoke: the deal reached its result and processes $started ended; screenshots in $out"
