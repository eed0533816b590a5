# Cases of typing: what one click types into a window of our own.
# Sourced by ../run, which defines the helpers they use.

# One button per feature of the key-sequence language; each click must add
# exactly its meaning to the receiving window.
case_typing() {
  local dir=$work/cases/typing text=$work/cases/typing/received.txt
  mkdir -p "$dir"
  cat >"$dir/typing.ini" <<'EOF'
[Keystrip]
Title=Typing bar
Destination=Receiver one
[Button1]
Caption=Plain
InsertText=hello world 42
[Button2]
Caption=Shifted
InsertText=Hi!/=?"$&_:;
[Button3]
Caption=Lines
InsertText=a~b{ENTER}c
[Button4]
Caption=Tabs
InsertText=x{TAB 3}y
[Button5]
Caption=Group
InsertText=+(abc)d
[Button6]
Caption=Repeat
InsertText=123{LEFT 3}{DEL 2}{END}{z 3}{BS 2}
[Button7]
Caption=Fallback
InsertText={xy 2}{no thanks}
[Button8]
Caption=Braced
InsertText={+}{%}(k){? 2}
[Button9]
Caption=AltGr
InsertText={{}@
[Button10]
Caption=Nowhere
InsertText=lost
Destination=No window has this title
EOF
  start_receiver "Receiver one" "$text"
  start_bar "$dir" typing
  driver find TKeystripMainForm "Typing bar" 20000 >/dev/null || fail "the bar did not appear"

  local expected=""
  # What each click means on the German layout. "{" and "@" need AltGr there,
  # which the key-sequence language never adds: their bare keys 7 and Q come out.
  local -a steps=(
    "Plain|hello world 42"
    "Shifted|Hi!/=?\"\$&_:;"
    "Lines|a"$'\r\n'"b"$'\r\n'"c"
    "Tabs|x"$'\t\t\t'"y"
    "Group|ABCd"
    "Repeat|3z"
    "Fallback|xyxyno"
    "Braced|+%(k)??"
    "AltGr|7q"
  )
  local step caption
  for step in "${steps[@]}"; do
    caption=${step%%|*}
    expected+=${step#*|}
    click_bar_button "Typing bar" "$caption" || continue
    expect_text "$text" "$expected" "button $caption"
  done

  # A destination that matches no window types nothing anywhere: the next
  # click, handled after it, is the first thing the receiver sees.
  click_bar_button "Typing bar" Nowhere
  click_bar_button "Typing bar" Plain
  expect_text "$text" "${expected}hello world 42" "no matching window, then Plain"

  driver close TKeystripMainForm "Typing bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "typing bar: exit code" 0 "$exit_code"
}

case_cut_and_paste() {
  local dir=$work/cases/cut-and-paste text=$work/cases/cut-and-paste/received.txt
  mkdir -p "$dir"
  printf '[Keystrip]\nTitle=Paste bar\nCutAndPaste=1\n[Button1]\nCaption=Wrap\nInsertText=NEW-\nDestination=Receiver two\n' \
    >"$dir/paste.ini"
  # "one" of "one two" selected.
  start_receiver "Receiver two" "$text" "one two" 0 3
  start_bar "$dir" paste
  driver find TKeystripMainForm "Paste bar" 20000 >/dev/null || fail "the bar did not appear"
  click_bar_button "Paste bar" Wrap
  expect_text "$text" "NEW-one two" "selection replaced by the insert text and the cut text"
  # Nothing selected now, "one" on the clipboard: the clipboard is emptied
  # first, so the final paste adds nothing.
  click_bar_button "Paste bar" Wrap
  expect_text "$text" "NEW-oneNEW- two" "no selection: the insert text alone"
  driver close TKeystripMainForm "Paste bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "paste bar: exit code" 0 "$exit_code"
}

# On a double-byte code page (932 here) the lead bytes come from the system:
# the pattern below is one character whose second byte is "[", which is the
# character's own byte there, not the start of a class.
case_double_byte() {
  local dir=$work/cases/double-byte text=$work/cases/double-byte/received.txt
  mkdir -p "$dir"
  # 0x95 0x5b is a Shift-JIS character (U+8AF7).
  printf '[Keystrip]\nTitle=Double-byte bar\n[Button1]\nCaption=Table\nInsertText=found\nDestination=\x95\x5b\n' \
    >"$dir/dbcs.ini"
  # Wine takes its code page from the locale variables, with or without the system locale.
  local japanese=(env LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8)
  "${japanese[@]}" wine "$helpers/keystrip-receiver.exe" "Receiver %95%5b" "$text" &
  driver find KeystripReceiver '*' 20000 >/dev/null || fail "the receiver did not appear"
  (cd "$dir" && exec "${japanese[@]}" wine "$bar_exe" dbcs) &
  bar_pid=$!
  driver find TKeystripMainForm "Double-byte bar" 20000 >/dev/null || fail "the bar did not appear"
  click_bar_button "Double-byte bar" Table
  expect_text "$text" "found" "a destination with a double-byte character"
  driver close TKeystripMainForm "Double-byte bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"
}

# {RUN ...} starts a program and does not wait for it.
case_launch() {
  local dir=$work/cases/launch receiver
  mkdir -p "$dir"
  receiver=$(winepath -w "$helpers/keystrip-receiver.exe")
  printf '[Keystrip]\nTitle=Launch bar\n[Button1]\nCaption=Run\nInsertText={RUN %s Launched %s}\nDestination=Launch bar\n' \
    "$receiver" "$(winepath -w "$dir/launched.txt")" >"$dir/launch.ini"
  start_bar "$dir" launch
  driver find TKeystripMainForm "Launch bar" 20000 >/dev/null || fail "the bar did not appear"
  click_bar_button "Launch bar" Run
  driver find KeystripReceiver Launched 20000 >/dev/null || fail "the command was not started"
  driver close TKeystripMainForm "Launch bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"
}

# Of several windows whose titles match, the one nearest the front gets the keys.
case_window_order() {
  local dir=$work/cases/window-order
  mkdir -p "$dir"
  printf '[Keystrip]\nTitle=Order bar\nDestination=Twin\n[Button1]\nCaption=Type\nInsertText=1\n' >"$dir/order.ini"
  start_receiver "Twin A" "$dir/a.txt"
  start_receiver "Twin B" "$dir/b.txt"
  start_bar "$dir" order
  driver find TKeystripMainForm "Order bar" 20000 >/dev/null || fail "the bar did not appear"
  click_bar_button "Order bar" Type
  expect_text "$dir/b.txt" "1" "the front window, started last"
  # Wine without a window manager does not reorder windows when one is
  # activated by a click, so the other window is put in front directly.
  driver raise KeystripReceiver "Twin A" >/dev/null || fail "Twin A could not be put in front"
  click_bar_button "Order bar" Type
  expect_text "$dir/a.txt" "1" "the front window after activating the other"
  expect_text "$dir/b.txt" "1" "the window behind"
  driver close TKeystripMainForm "Order bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"
}

# A button without a destination starts its sequence with Alt+Tab, meant to
# hand the focus back to the window that was active before the click. Wine
# leaves window switching to the desktop, so the synthesised Alt+Tab switches
# nothing there: the bar is clicked without taking the focus (BM_CLICK), and
# the test checks that the whole sequence, Alt+Tab included, arrives in the
# window that has the focus.
case_no_destination() {
  local dir=$work/cases/no-destination text=$work/cases/no-destination/received.txt
  mkdir -p "$dir"
  printf '[Keystrip]\nTitle=Focus bar\n[Button1]\nCaption=Here\nInsertText=typed here\n' >"$dir/focus.ini"
  start_bar "$dir" focus
  driver find TKeystripMainForm "Focus bar" 20000 >/dev/null || fail "the bar did not appear"
  start_receiver "Receiver three" "$text"
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' foreground | tr -d '\r' | grep -qx 'Receiver three'" ||
    fail "the receiver did not get the focus"
  driver click-button TKeystripMainForm "Focus bar" Here
  expect_text "$text" "typed here" "sequence after Alt+Tab"
  grep -q '^syskeydown 0x12' "$text.log" && grep -q '^syskeydown 0x09' "$text.log" ||
    fail "Alt+Tab did not reach the focused window: $(tr '\n' ' ' <"$text.log")"
  driver close TKeystripMainForm "Focus bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"
}
