# Sourced by the X11 benchmarks: the bar and receiver of a build, the
# benchmark driver built from bench_driver.cpp, a display of their own with
# openbox, a window to take the keyboard away from the receiver, and the
# summary of a series of numbers.
#
#   BUILD_DIR (first argument of the benchmark, default build/linux)
#   DISPLAY_NUMBER=N         the display to start (default: the first free one)
#   OPENBOX_CONFIG=default   openbox's own default configuration instead of the
#                            end-to-end tests' (tests/e2e/x11/openbox.xml)
#   WINDOW_MANAGER=none      no window manager: what the bar costs by itself, apart
#                            from the manager's handling of clicks, activations
#                            and keyboard map changes (not for lookup-bench, whose
#                            windows' order comes from the manager)
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(realpath "${1:-build/linux}")
if [ ! -x "$build/src/platform/x11/keystrip" ] || [ ! -x "$build/tests/e2e/x11/keystrip_receiver" ]; then
  cmake --build "$build" -j2 --target keystrip keystrip_receiver >/dev/null || exit 1
fi
bar=$build/src/platform/x11/keystrip
receiver=$build/tests/e2e/x11/keystrip_receiver
export LC_ALL=C.UTF-8

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
driver=$work/bench_driver
c++ -O2 -std=c++20 "$root/bench/x11/bench_driver.cpp" -o "$driver" -lX11 -lXtst || exit 1

if [ -n "${DISPLAY_NUMBER:-}" ]; then
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  pids+=($xvfb_pid)
  # The server is ours once its lock file names it; a server already there is
  # someone else's, and ours gives up.
  for _ in $(seq 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$DISPLAY_NUMBER-lock")" = "$xvfb_pid" ] &&
      xdpyinfo -display ":$DISPLAY_NUMBER" >/dev/null 2>&1 && break
    sleep 0.05
  done
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "$(basename "$0"): display :$DISPLAY_NUMBER is in use" >&2
    exit 1
  fi
  export DISPLAY=:$DISPLAY_NUMBER
else
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -1 "$work/display")
fi
openbox_pid=""
if [ "${WINDOW_MANAGER:-openbox}" = none ]; then
  :
elif [ "${OPENBOX_CONFIG:-}" = default ]; then
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
else
  openbox --config-file "$root/tests/e2e/x11/openbox.xml" >/dev/null 2>&1 &
  openbox_pid=$!
fi
if [ -n "$openbox_pid" ]; then
  pids+=($openbox_pid)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
fi
# Ends the benchmark when the window manager has gone (another one took the display).
require_manager() {
  if [ -n "$openbox_pid" ] && ! kill -0 "$openbox_pid" 2>/dev/null; then
    echo "$(basename "$0"): openbox has ended; no figures" >&2
    exit 1
  fi
}
# The processor time openbox has used, in clock ticks (0 without it).
openbox_ticks() { if [ -n "$openbox_pid" ]; then awk '{ print $14 + $15 }' "/proc/$openbox_pid/stat"; else echo 0; fi; }

# Until openbox has used no processor time for 0.2 s: it takes in every change of
# the keyboard map (some 50-100 ms of processor time each here), and clicks pass
# through it.
wait_for_quiet_manager() {
  local before after
  [ -n "$openbox_pid" ] || return
  for _ in $(seq 100); do
    before=$(openbox_ticks)
    sleep 0.2
    after=$(openbox_ticks)
    [ "$before" = "$after" ] && return
  done
}

# A window's client area: prints "X Y" of its upper-left corner.
window_origin() { # WINDOW
  local geometry
  geometry=$(xwininfo -id "$1")
  echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry") $(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")"
}
# The window with exactly that title, once there is one (10 s at most).
window_titled() { # TITLE
  for _ in $(seq 200); do xdotool search --name "^$1\$" >/dev/null 2>&1 && break; sleep 0.05; done
  xdotool search --name "^$1\$" | head -1
}

# The window "Bench Elsewhere" (bench_driver elsewhere), which focus_elsewhere
# gives the keyboard: every timed activation then starts from the same place.
# Sets elsewhere_window.
start_elsewhere() {
  mkfifo "$work/elsewhere.in" "$work/elsewhere.out"
  "$driver" elsewhere <"$work/elsewhere.in" >"$work/elsewhere.out" &
  pids+=($!)
  exec 7>"$work/elsewhere.in" 8<"$work/elsewhere.out"
  read -r _ elsewhere_window <&8
}
focus_elsewhere() {
  local ready
  echo focus >&7
  read -r ready <&8
}

# median, lowest and highest of the numbers given
summary() { # NUMBERS FORMAT
  tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk -v f="$2" '{ t[NR] = $1 } END {
    m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "median " f "  spread " f "-" f, m, t[1], t[NR] }'
}
