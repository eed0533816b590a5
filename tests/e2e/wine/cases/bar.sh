# Cases of the bar as a window: its placement saved and restored, a file that
# cannot be written, its frame, buttons and hints.
# Sourced by ../run, which defines the helpers they use.

case_placement() {
  local dir=$work/cases/placement ini suffix="(${screen_width}x${screen_height})" metrics ppi
  mkdir -p "$dir"
  ini=$dir/placed.ini
  printf '[Keystrip]\nTitle=Placed bar\n[Button1]\nCaption=P\nInsertText=p\n' >"$ini"
  metrics=$(driver metrics | tr -d '\r')
  expect_eq "screen size seen by Windows programs" "${screen_width}x${screen_height}" "$(awk '{print $2}' <<<"$metrics")"
  ppi=$(awk '{print $6}' <<<"$metrics")

  start_bar "$dir" placed
  expect_eq "first start: designed bounds" "120 159 284 394" "$(placement_of "Placed bar")"
  driver move TKeystripMainForm "Placed bar" 300 200 200 300 || fail "the bar could not be moved"
  expect_eq "moved and resized" "300 200 500 500" "$(placement_of "Placed bar")"
  driver close TKeystripMainForm "Placed bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"

  expect_eq "Flags" 0 "$(ini_value "$ini" TKeystripMainForm Flags)"
  expect_eq "ShowCmd" 1 "$(ini_value "$ini" TKeystripMainForm ShowCmd)"
  expect_eq "PixelsPerInch" "$ppi" "$(ini_value "$ini" TKeystripMainForm PixelsPerInch)"
  expect_eq "NormPos$suffix" "300,200,500,500" "$(ini_value "$ini" TKeystripMainForm "NormPos$suffix")"
  expect_eq "NormPos" "300,200,500,500" "$(ini_value "$ini" TKeystripMainForm NormPos)"
  # Wine reports -1,-1 as the maximised position of any window that is not
  # maximised, whatever was set, so the sizing-frame value the bar sets before
  # its save cannot be seen here; the format and the pair of keys can.
  local min_max
  min_max=$(ini_value "$ini" TKeystripMainForm "MinMaxPos$suffix")
  [[ $min_max =~ ^-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$ ]] || fail "MinMaxPos$suffix is not four numbers: $min_max"
  expect_eq "MinMaxPos" "$min_max" "$(ini_value "$ini" TKeystripMainForm MinMaxPos)"
  expect_eq "Visible" 0 "$(ini_value "$ini" TKeystripMainForm Visible)"
  expect_eq "key order" "Flags ShowCmd PixelsPerInch MinMaxPos$suffix MinMaxPos NormPos$suffix NormPos Visible" \
    "$(awk '/^\[TKeystripMainForm\]/{on=1;next} /^\[/{on=0} on && /=/{sub(/=.*/,""); printf "%s%s", sep, $0; sep=" "}' "$ini")"

  start_bar "$dir" placed
  expect_eq "second start: restored bounds" "300 200 500 500" "$(placement_of "Placed bar")"
  driver close TKeystripMainForm "Placed bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "second run: exit code" 0 "$exit_code"
}

case_read_only() {
  local dir=$work/cases/read-only out code
  mkdir -p "$dir"
  printf '[Keystrip]\nTitle=Locked bar\n[Button1]\nCaption=L\nInsertText=l\n' >"$dir/locked.ini"
  cp "$dir/locked.ini" "$dir/locked.before"
  chmod a-w "$dir/locked.ini"
  # Root writes through missing permission bits; the immutable flag stops it too.
  if [ "$(id -u)" -eq 0 ] && ! chattr +i "$dir/locked.ini"; then
    fail "cannot make the configuration unwritable for root here (chattr +i failed)"
    return
  fi
  start_bar "$dir" locked
  driver find TKeystripMainForm "Locked bar" 20000 >/dev/null || fail "the bar did not appear"
  driver close TKeystripMainForm "Locked bar" >/dev/null
  out=$(read_message_box "Locked bar")
  expect_eq "close: error box" $'icon=error\nUnable to write to .\\locked.ini.' "$out"
  # The save did not complete, so the destroy event tries again and fails the same way.
  out=$(read_message_box "Locked bar")
  expect_eq "destroy: error box" $'icon=error\nUnable to write to .\\locked.ini.' "$out"
  wait_exit "$bar_pid"
  code=$exit_code
  expect_eq "exit code" 0 "$code"
  chattr -i "$dir/locked.ini" 2>/dev/null
  cmp -s "$dir/locked.ini" "$dir/locked.before" || fail "the read-only configuration was changed"
}

# The bar as a window: its frame, stay-on-top, its buttons laid out in a grid
# and their hints; then an ordinary bar with a taskbar entry.
case_bar_window() {
  local dir=$work/cases/bar-window i left top right bottom caption first_left first_top cells="" extent_width extent_height
  mkdir -p "$dir"
  {
    printf '[Keystrip]\nTitle=Grid bar\nShowHints=1\nButtonSize=50\n'
    for i in 1 2 3 4 5 6 7; do printf '[Button%d]\nCaption=B%d\nInsertText=%d\nHint=Hint of B%d\n' "$i" "$i" "$i" "$i"; done
  } >"$dir/grid.ini"
  start_bar "$dir" grid
  driver find TKeystripMainForm "Grid bar" 20000 >/dev/null || fail "the bar did not appear"
  expect_eq "bar window" "visible=1 iconic=0 topmost=1 toolwindow=1 sizeable=1 owner=TApplication" \
    "$(driver state TKeystripMainForm "Grid bar" | tr -d '\r')"
  expect_eq "no taskbar entry when on top" "visible=0" \
    "$(driver state TApplication "Grid bar" | tr -d '\r' | cut -d' ' -f1)"
  # 164 pixels wide with 50-pixel buttons: rows of 3, 3 and 1, from the client area's corner.
  while read -r left top right bottom caption; do
    [ -z "$cells" ] && first_left=$left && first_top=$top
    cells+="$caption:$((left - first_left)),$((top - first_top)),$((right - left))x$((bottom - top)) "
  done < <(driver buttons TKeystripMainForm "Grid bar" | tr -d '\r')
  expect_eq "grid" "B1:0,0,50x50 B2:50,0,50x50 B3:100,0,50x50 B4:0,50,50x50 B5:50,50,50x50 B6:100,50,50x50 B7:0,100,50x50 " \
    "$cells"
  # Hovering over B5 shows its hint.
  xdotool mousemove $((first_left + 75)) $((first_top + 75))
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' state tooltips_class32 '*' | grep -q '^visible=1'" ||
    fail "no tooltip appeared"
  expect_eq "tooltip" "Hint of B5" "$(driver text tooltips_class32 '*' | tr -d '\r')"
  driver close TKeystripMainForm "Grid bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "grid bar: exit code" 0 "$exit_code"

  # Without ButtonSize every button is as large as the largest caption, measured
  # in its own font, plus 4 pixels each way.
  printf '[Keystrip]\nTitle=Sized bar\n[Button1]\nCaption=W\nFont=Tahoma,8,,0,clBlack,0\nInsertText=w\n' >"$dir/sized.ini"
  printf '[Button2]\nCaption=Fourteen chars\nFont=Tahoma,12,B,0,clBlack,0\nInsertText=f\n' >>"$dir/sized.ini"
  start_bar "$dir" sized
  driver find TKeystripMainForm "Sized bar" 20000 >/dev/null || fail "the sized bar did not appear"
  local size extent
  read -r extent_width extent_height < <(driver extent Tahoma 12 1 "Fourteen chars" | tr -d '\r')
  extent="$((extent_width + 4))x$((extent_height + 4)) $((extent_width + 4))x$((extent_height + 4)) "
  size=$(driver buttons TKeystripMainForm "Sized bar" | tr -d '\r' |
    while read -r left top right bottom caption; do printf '%sx%s ' $((right - left)) $((bottom - top)); done)
  expect_eq "button sizes: the longer caption's extent plus 4" "$extent" "$size"
  driver close TKeystripMainForm "Sized bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "sized bar: exit code" 0 "$exit_code"

  printf '[Keystrip]\nTitle=Plain bar\nStayOnTop=0\n[Button1]\nCaption=P\nInsertText=p\n' >"$dir/plain.ini"
  start_bar "$dir" plain
  driver find TKeystripMainForm "Plain bar" 20000 >/dev/null || fail "the plain bar did not appear"
  expect_eq "ordinary window" "topmost=0" "$(driver state TKeystripMainForm "Plain bar" | tr -d '\r' | cut -d' ' -f3)"
  expect_eq "taskbar entry" "visible=1" "$(driver state TApplication "Plain bar" | tr -d '\r' | cut -d' ' -f1)"
  # Minimising the application hides the bar; a close then saves ShowCmd 2.
  driver minimize TApplication "Plain bar"
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' state TApplication 'Plain bar' | grep -q 'iconic=1'" ||
    fail "the application was not minimised"
  driver close TKeystripMainForm "Plain bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "plain bar: exit code" 0 "$exit_code"
  expect_eq "ShowCmd of a minimised application" 2 "$(ini_value "$dir/plain.ini" TKeystripMainForm ShowCmd)"
  # The show state is not restored: the next start opens the bar normally.
  start_bar "$dir" plain
  driver find TKeystripMainForm "Plain bar" 20000 >/dev/null || fail "the plain bar did not reopen"
  expect_eq "reopened normal" "visible=1 iconic=0" \
    "$(driver state TKeystripMainForm "Plain bar" | tr -d '\r' | cut -d' ' -f1-2)"
  driver close TKeystripMainForm "Plain bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "plain bar, second run: exit code" 0 "$exit_code"
}
