# Cases of clicks without the mouse: a button's Hotkey, and keystrip.exe CONFIG
# --press BUTTON from another start. Sourced by ../run, which defines the
# helpers they use.
#
# Wine sees the keys of the window that has the keyboard, so the hotkeys are
# pressed while our receiver has it, as a user presses them in a program.

# Runs keystrip.exe in DIR with the arguments; sets press_status and press_ms.
press_bar() {
  local dir=$1 start
  shift
  start=$(date +%s%N)
  (cd "$dir" && exec wine "$bar_exe" "$@") >"$dir/press.out" 2>&1
  press_status=$?
  press_ms=$((($(date +%s%N) - start) / 1000000))
}

case_hotkeys_and_presses() {
  local dir=$work/cases/hotkeys text=$work/cases/hotkeys/received.txt
  mkdir -p "$dir"
  cat >"$dir/hot.ini" <<'INI'
[Keystrip]
Title=Hotkey bar
[Button1]
Caption=One
InsertText=one
Hotkey=^%o
[Button2]
Caption=Slow
InsertText=slow{SLEEP 1.5}done
[Button3]
Caption=Wrong
InsertText=x
Hotkey=^{SLEEP}
INI
  (cd "$dir" && exec wine "$bar_exe" hot) 2>"$dir/bar.err" &
  bar_pid=$!
  driver find TKeystripMainForm "Hotkey bar" 20000 >/dev/null || fail "the bar did not appear"
  start_receiver "Receiver hot" "$text"
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' foreground | tr -d '\r' | grep -qx 'Receiver hot'" ||
    fail "the receiver did not get the focus"

  local wrong='keystrip: [Button3] Hotkey=^{SLEEP}: not a key combination; the bar runs without this hotkey'
  bar_said() { tr -d '\r' <"$dir/bar.err" | grep -qxF "$wrong"; }
  wait_until 10 bar_said || fail "no line about the value that is no combination: $(cat -A "$dir/bar.err")"

  xdotool key ctrl+alt+o
  expect_text "$text" "one" "a hotkey types into the window that has the keyboard"
  ! grep -q '^syskeydown 0x09' "$text.log" || fail "a hotkey typed Alt+Tab: $(tr '\n' ' ' <"$text.log")"
  expect_eq "the receiver keeps the keyboard" "Receiver hot" "$(driver foreground | tr -d '\r')"

  # Held longer than the bar waits: the keys are let go of for the typing, so
  # no character comes with Ctrl or Alt (which would make it a control
  # character, or a system key without a character). The key does not repeat
  # here: repeats of a key the user still holds come after the click as that
  # key alone (the bar cannot tell a held key's repeats from new presses).
  xset r off
  xdotool keydown ctrl+alt+o
  sleep 2
  xdotool keyup ctrl+alt+o
  xset r on
  expect_text "$text" "oneone" "a combination held longer than the click clicks once, without its modifiers"

  press_bar "$dir" hot --press 1
  expect_eq "--press by number: exit status" 0 "$press_status"
  expect_text "$text" "oneoneone" "--press by number types into the window that has the keyboard"
  press_bar "$dir" hot --press Slow
  expect_eq "--press by caption: exit status" 0 "$press_status"
  [ "$press_ms" -ge 1500 ] || fail "--press returned after $press_ms ms, before the click's pause of 1.5 s ended"
  expect_text "$text" "oneoneoneslowdone" "--press by caption"
  press_bar "$dir" hot --press 9
  expect_eq "--press of a button the bar lacks: exit status" 6 "$press_status"
  printf '[Keystrip]\nTitle=Nobody\n[Button1]\nInsertText=x\n' >"$dir/nobody.ini"
  press_bar "$dir" nobody --press 1
  expect_eq "--press without a running bar: exit status" 5 "$press_status"
  expect_text "$text" "oneoneoneslowdone" "presses that fail type nothing"

  driver close TKeystripMainForm "Hotkey bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "hotkey bar: exit code" 0 "$exit_code"
}
