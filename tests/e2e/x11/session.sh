# Sourced by the X11 end-to-end scripts, which set suite (the name their
# messages start with), here and root first: the programs and tools they need,
# a folder of their own ($work), the processes to end at exit ($pids, the last
# started first, the display last), a display of their own with openbox, the
# tally of their checks, and for those that set $bar and $receiver, starting
# them, clicking the bar's buttons and checking what arrived.

require() { # PROGRAM... TOOL...: a program is a path, a tool a command
  local needed
  for needed in "$@"; do
    if [[ $needed == */* ]]; then
      [ -x "$needed" ] && continue
      echo "$suite: $needed is missing; build it first (cmake --preset linux && cmake --build --preset linux)" >&2
    else
      command -v "$needed" >/dev/null && continue
      echo "$suite: $needed is missing; scripts/install-deps installs it" >&2
    fi
    exit 1
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_until() { # SECONDS COMMAND...: true once the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# A display of our own, on a number the server picks, with openbox.
start_display() {
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_until 10 test -s "$work/display" || { echo "$suite: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$work/display")
  openbox --config-file "$root/tests/e2e/x11/openbox.xml" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 10 wm_ready || { echo "$suite: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
}
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

failures=0
passed=0
pass() { passed=$((passed + 1)); echo "ok    $1"; }
fail() { failures=$((failures + 1)); echo "FAIL  $1"; shift; for line in "$@"; do echo "      $line"; done; }
check() { # NAME DETAIL COMMAND...: passes when the command succeeds
  local name=$1 detail=$2; shift 2
  if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
# The tally, and the script's exit status.
finish() {
  echo "$suite: $passed passed, $failures failed"
  [ "$failures" -eq 0 ]
  exit
}

named_window() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
has_name() { [ -n "$(named_window "$1")" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Windows: shown, framed by the manager, the bar's once it is both.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
bar_window() { # TITLE
  local window
  wait_until 10 has_name "$1" || return 1
  window=$(named_window "$1")
  wait_until 10 viewable "$window" && wait_until 10 framed "$window" && echo "$window"
}
# The outer rectangle of a window, frame included: left,top,right,bottom.
outer_rect() { # WINDOW
  [ -n "$1" ] || return  # xwininfo without a window would wait for a click
  local extents geometry x y w h
  extents=($(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'))
  geometry=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry"); y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
  w=$(sed -n 's/.*Width: *//p' <<<"$geometry"); h=$(sed -n 's/.*Height: *//p' <<<"$geometry")
  echo "$((x - extents[0])),$((y - extents[2])),$((x + w + extents[1])),$((y + h + extents[3]))"
}
outer_rect_is() { [ "$(outer_rect "$1")" = "$2" ]; }
# True when FILE holds exactly TEXT.
same_content() { printf %s "$2" | cmp -s - "$1"; } # FILE TEXT

# A receiver titled TITLE appends what is typed into it to FILE, its keysyms to FILE.keys.
start_receiver() { # TITLE FILE
  : >"$2"; : >"$2.keys"
  "$receiver" "$1" "$2" &
  pids+=($!)
  wait_until 10 has_name "$1"
}

# Starts the bar in the background as a user would: keystrip CONFIG.
start_bar() {
  (cd "$work" && exec "$bar" "$@") >"$work/bar.out" 2>&1 &
  bar_pid=$!
  pids+=($bar_pid)
}

# Clicks the button with that index (from 0) of a bar with one column of buttons
# (a caption wider than half the bar makes one column). The pointer then leaves
# the bar, so that no tooltip shows where the next click goes.
click_button() { # WINDOW INDEX BUTTON_HEIGHT
  xdotool mousemove --window "$1" 20 $(($2 * $3 + $3 / 2)) click 1 mousemove 0 0
}

close_bar() { # CONFIG: the toggle closes the running bar
  (cd "$work" && "$bar" "$1") >/dev/null 2>&1
  collect_exit_code "$bar_pid"
}

# Sets exit_code to the exit code of a process this shell started, once it has
# ended (waits up to 10 s; "running" after that). Never call it in $(...): a
# subshell cannot collect the exit code of its parent's children.
collect_exit_code() { # PID
  local deadline=$((SECONDS + 10))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  if kill -0 "$1" 2>/dev/null; then exit_code=running; return; fi
  wait "$1" 2>/dev/null
  exit_code=$?
}

# Waits until FILE holds exactly EXPECTED (or the time is up), then compares.
check_file() { # NAME FILE EXPECTED
  wait_until 10 same_content "$2" "$3"
  if same_content "$2" "$3"; then pass "$1"; else fail "$1" "got:      $(cat -A "$2" | tr '\n' ' ')" "expected: $(printf %s "$3" | cat -A | tr '\n' ' ')"; fi
}
