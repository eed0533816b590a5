# Cases of typing text as written (TypeAsWritten=1).
# Sourced by ../run, which defines the helpers they use.

# TypeAsWritten=1 with a UTF-8 configuration: one click types every character
# as written into a window of the wide-character calls, on a US and on a German
# layout, by its key where the layout has one and as a Unicode character where
# not; captions and hints show as written. The German file starts with a byte
# order mark, which must not hide its first section.
written_text='Zy @#/=;[]{}|\<>`~^%+0123456789 €äöüßÄÖÜ éèçà łőű 😀 ()'
written_keys='Zy @#/=;[]{{}{}}|\<>`{~}{^}{%}{+}0123456789 €äöüßÄÖÜ éèçà łőű 😀 ()'
written_caption='Zeichen łőű€😀'
written_hint='Hinweis ĀŁ€😀'

case_type_as_written() {
  local layout
  for layout in us de; do
    if use_layout "$layout"; then
      type_as_written_on "$layout"
    else
      fail "could not set the $layout keyboard layout"
    fi
  done
  # The German layout stays for the cases after this one.
}

type_as_written_on() {
  local layout=$1 dir=$work/cases/type-as-written-$layout bom="" z_scan packets
  local text=$dir/received.txt
  mkdir -p "$dir"
  # Where the layout puts Z: a layout-blind lookup would type Y on the German one.
  case $layout in
    us) z_scan=0x2c ;;
    de) z_scan=0x15 bom=$'\xef\xbb\xbf' ;;
  esac
  {
    printf '%s[Keystrip]\nTitle=Written bar\nTypeAsWritten=1\nShowHints=1\nDestination=Written receiver\n' "$bom"
    printf '[Button1]\nCaption=Type\nInsertText=%s\n' "$written_keys"
    printf '[Button2]\nCaption=%s\nHint=%s\nFont=Tahoma,12,B,0,clBlack,0\nInsertText=x\n' \
      "$written_caption" "$written_hint"
  } >"$dir/written.ini"
  start_unicode_receiver "Written receiver" "$text" || fail "$layout: the receiver did not appear"
  start_bar "$dir" written
  driver find TKeystripMainForm "Written bar" 20000 >/dev/null || fail "$layout: the bar did not appear"

  click_bar_button "Written bar" Type
  expect_text "$text" "$written_text" "$layout: one click"
  grep -q "^keydown 0x5a $z_scan\$" "$text.log" || fail "$layout: Z did not come from its key on the layout"
  if [ "$layout" = us ]; then
    # Every ASCII character is on the US layout; the 15 others and the two
    # halves of the emoji come as Unicode characters.
    packets=$(grep -c '^keydown 0xe7 ' "$text.log")
    expect_eq "$layout: characters typed as Unicode characters" 17 "$packets"
  fi
  # A key pressed afterwards meets no modifier left down.
  driver key 51
  expect_text "$text" "${written_text}q" "$layout: a key typed after the click"

  local left top right bottom caption shown="" extent_width extent_height
  while read -r left top right bottom caption; do
    shown+="$caption:$((right - left))x$((bottom - top)) "
  done < <(driver buttons-utf8 TKeystripMainForm "Written bar" | tr -d '\r')
  read -r extent_width extent_height < <(driver extent-utf8 Tahoma 12 1 "$written_caption" | tr -d '\r')
  local size="$((extent_width + 4))x$((extent_height + 4))"
  expect_eq "$layout: captions, sized by the wider one as written" "Type:$size $written_caption:$size " "$shown"
  read -r left top right bottom caption < <(driver buttons-utf8 TKeystripMainForm "Written bar" | tr -d '\r' | tail -n1)
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2))
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' state tooltips_class32 '*' | grep -q '^visible=1'" ||
    fail "$layout: no tooltip appeared"
  expect_eq "$layout: hint" "$written_hint" "$(driver text-utf8 tooltips_class32 '*' | tr -d '\r')"

  driver close TKeystripMainForm "Written bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "$layout: exit code" 0 "$exit_code"
}

# TypeAsWritten=1 with Caps Lock on, pressed on the keyboard as a user does and
# before the bar starts: one click types the text exactly as written, on a US
# and on a German layout, and the lock is still on afterwards: a Q typed before
# and after the click arrives as "Q" (with Shift left down it would be a small one).
case_type_as_written_caps_lock() {
  local layout
  for layout in us de; do
    if use_layout "$layout"; then
      type_as_written_locked_on "$layout"
    else
      fail "could not set the $layout keyboard layout"
    fi
  done
}

caps_lock_on() { xset q | grep -q 'Caps Lock: *on'; }

type_as_written_locked_on() {
  local layout=$1 dir=$work/cases/type-as-written-caps-lock-$layout left top right bottom
  local text=$dir/received.txt
  mkdir -p "$dir"
  {
    printf '[Keystrip]\nTitle=Locked bar\nTypeAsWritten=1\nDestination=Written receiver\n'
    printf '[Button1]\nCaption=Type\nInsertText=%s\n' "$written_keys"
  } >"$dir/locked.ini"
  start_unicode_receiver "Written receiver" "$text" || fail "$layout: the receiver did not appear"
  # The lock is pressed while a window of Wine has the keyboard, so that Wine
  # and the display agree on it.
  read -r left top right bottom < <(driver find KeystripUnicodeReceiver "Written receiver" 20000 | tr -d '\r')
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' foreground | grep -q 'Written receiver'" ||
    fail "$layout: the receiver did not take the keyboard"
  xdotool key Caps_Lock
  caps_lock_on || fail "$layout: Caps Lock did not come on"
  driver key 51
  expect_text "$text" "Q" "$layout: a key typed with the lock on, before the click"

  start_bar "$dir" locked
  driver find TKeystripMainForm "Locked bar" 20000 >/dev/null || fail "$layout: the bar did not appear"
  click_bar_button "Locked bar" Type
  expect_text "$text" "Q$written_text" "$layout: one click with Caps Lock on"
  driver key 51
  expect_text "$text" "Q${written_text}Q" "$layout: a key typed after the click"

  # The display keeps its lock for the cases after this one: put it back.
  caps_lock_on && xdotool key Caps_Lock
  caps_lock_on && fail "$layout: Caps Lock did not go off again"
  driver close TKeystripMainForm "Locked bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "$layout: exit code" 0 "$exit_code"
}
