# Cases of starting the bar: the programs themselves, the errors of start-up,
# the search for the configuration, a second start that closes a running bar,
# and the configuration read as Windows reads it.
# Sourced by ../run, which defines the helpers they use.

# The programs run alone: the C++ runtime is linked in, so they import only
# DLLs that every Windows has.
case_system_dlls_only() {
  local program imports dll
  for program in "$bar_exe" "$check_exe"; do
    imports=$(i686-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
    [ -n "$imports" ] || fail "$(basename "$program"): no imports found"
    for dll in $imports; do
      case $dll in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | COMCTL32.DLL | MSVCRT.DLL) ;;
        *) fail "$(basename "$program") needs $dll" ;;
      esac
    done
    echo "    $(basename "$program"): $imports"
  done
}

case_start_up_errors() {
  local dir=$work/cases/start-up out code
  mkdir -p "$dir"

  start_bar "$dir"
  out=$(read_message_box Keystrip)
  wait_exit "$bar_pid"
  code=$exit_code
  expect_eq "no argument: box" $'icon=none\nUsage: keystrip.exe<configuration>' "$out"
  expect_eq "no argument: exit code" 3 "$code"

  start_bar "$dir" one two
  out=$(read_message_box Keystrip)
  wait_exit "$bar_pid"
  code=$exit_code
  expect_eq "two arguments: box" $'icon=none\nUsage: keystrip.exe<configuration>' "$out"
  expect_eq "two arguments: exit code" 3 "$code"

  start_bar "$dir" "no such bar"
  out=$(read_message_box Keystrip)
  wait_exit "$bar_pid"
  code=$exit_code
  expect_eq "missing configuration: box" \
    $'icon=none\nError: could not find configuration file no such bar' "$out"
  expect_eq "missing configuration: exit code" 2 "$code"

  printf '[Keystrip]\nTitle=Empty bar\n\n[Button1]\nCaption=Nothing to type\n' >"$dir/empty.ini"
  cp "$dir/empty.ini" "$dir/empty.before"
  start_bar "$dir" empty
  out=$(read_message_box "Empty bar")
  wait_exit "$bar_pid"
  code=$exit_code
  expect_eq "no buttons: box" \
    $'icon=none\nError: ButtonCount property not found in configuration file.' "$out"
  expect_eq "no buttons: exit code" 0 "$code"
  cmp -s "$dir/empty.ini" "$dir/empty.before" || fail "no buttons: the configuration file was changed"
}

# The configuration search through the real file calls: a quoted name with a
# blank is one argument; a directory of the name does not count, and the
# program's folder and the Windows folder come after the current one.
case_search() {
  local dir=$work/cases/search windows_dir bar name title file
  mkdir -p "$dir/cwd/found.ini" "$dir/program"
  cp "$bar_exe" "$dir/program/keystrip.exe"
  printf '[Keystrip]\nTitle=Quoted bar\n[Button1]\nCaption=Q\nInsertText=q\n' >"$dir/cwd/my bar.ini"
  printf '[Keystrip]\nTitle=Program folder bar\n[Button1]\nCaption=P\nInsertText=p\n' >"$dir/program/found.ini"
  windows_dir=$(winepath -u 'C:\windows' | tr -d '\r')
  printf '[Keystrip]\nTitle=Windows folder bar\n[Button1]\nCaption=W\nInsertText=w\n' >"$windows_dir/winbar.ini"

  for bar in "my bar|Quoted bar|$dir/cwd/my bar.ini" "found|Program folder bar|$dir/program/found.ini" \
    "winbar|Windows folder bar|$windows_dir/winbar.ini"; do
    IFS='|' read -r name title file <<<"$bar"
    (cd "$dir/cwd" && exec wine "$dir/program/keystrip.exe" "$name") &
    bar_pid=$!
    driver find TKeystripMainForm "$title" 20000 >/dev/null || fail "'$name' did not open '$title'"
    driver close TKeystripMainForm "$title" >/dev/null
    wait_exit "$bar_pid"
    expect_eq "'$name': exit code" 0 "$exit_code"
    [ -n "$(ini_value "$file" TKeystripMainForm NormPos)" ] || fail "'$name': no placement saved in $file"
  done
}

case_toggle() {
  local dir=$work/cases/toggle first second third suffix="(${screen_width}x${screen_height})"
  mkdir -p "$dir"
  printf '[Keystrip]\nTitle=Toggle bar\n[Button1]\nCaption=T\nInsertText=t\n' >"$dir/toggle.ini"
  # Another configuration with the same title.
  printf '[Keystrip]\nTitle=Toggle bar\n[Button1]\nCaption=U\nInsertText=u\n' >"$dir/same-title.ini"

  start_bar "$dir" toggle
  first=$bar_pid
  expect_eq "first start: designed bounds" "120 159 284 394" "$(placement_of "Toggle bar")"
  driver move TKeystripMainForm "Toggle bar" 250 180 164 235 >/dev/null
  start_bar "$dir" same-title
  second=$bar_pid
  wait_exit "$second"
  expect_eq "second start: exit code" 1 "$exit_code"
  wait_exit "$first"
  expect_eq "first bar: exit code" 0 "$exit_code"
  expect_eq "first bar: placement saved" "250,180,414,415" \
    "$(ini_value "$dir/toggle.ini" TKeystripMainForm "NormPos$suffix")"
  [ -z "$(ini_value "$dir/same-title.ini" TKeystripMainForm NormPos)" ] || fail "the second start wrote a placement"

  start_bar "$dir" toggle
  third=$bar_pid
  expect_eq "third start: opens again at the saved placement" "250 180 414 415" "$(placement_of "Toggle bar")"
  driver close TKeystripMainForm "Toggle bar" >/dev/null
  wait_exit "$third"
  expect_eq "third bar: exit code" 0 "$exit_code"

  # A minimised bar is restored before the close request: it saves ShowCmd 1,
  # where a close while minimised saves 2 (case bar_window).
  printf '[Keystrip]\nTitle=Hidden bar\nTaskbarButton=1\n[Button1]\nCaption=H\nInsertText=h\n' >"$dir/hidden.ini"
  start_bar "$dir" hidden
  first=$bar_pid
  driver find TKeystripMainForm "Hidden bar" 20000 >/dev/null || fail "the hidden bar did not appear"
  driver minimize TApplication "Hidden bar"
  wait_until 10 bash -c "wine '$helpers/keystrip-driver.exe' state TApplication 'Hidden bar' | grep -q 'iconic=1'" ||
    fail "the application was not minimised"
  start_bar "$dir" hidden
  wait_exit "$bar_pid"
  expect_eq "minimised bar, second start: exit code" 1 "$exit_code"
  wait_exit "$first"
  expect_eq "minimised bar: exit code" 0 "$exit_code"
  expect_eq "minimised bar: restored before closing" 1 "$(ini_value "$dir/hidden.ini" TKeystripMainForm ShowCmd)"

  # An empty title finds a running bar of any title, but the close request
  # goes only to a bar whose title is empty: the running bar stays.
  printf '[Keystrip]\nTitle=\n[Button1]\nCaption=E\nInsertText=e\n' >"$dir/untitled.ini"
  start_bar "$dir" toggle
  first=$bar_pid
  driver find TKeystripMainForm "Toggle bar" 20000 >/dev/null || fail "the toggle bar did not reopen"
  start_bar "$dir" untitled
  wait_exit "$bar_pid"
  expect_eq "empty title, second start: exit code" 1 "$exit_code"
  driver find TKeystripMainForm "Toggle bar" 1000 >/dev/null || fail "the bar of another title was closed"
  driver close TKeystripMainForm "Toggle bar" >/dev/null
  wait_exit "$first"
  expect_eq "toggle bar after the empty title: exit code" 0 "$exit_code"
}

# Titles that code page 1252 lacks, which it would read alike ("??????"), from
# UTF-16 files (little- and big-endian: Wine reads both) and a UTF-8 file with a
# byte order mark: the bar's window carries the title as written, a bar of
# another such title opens beside it, and a start of the same title (from
# another file) closes only that bar.
case_titles_as_written() {
  local dir=$work/cases/titles encoding name title privet=Привет ellina=Ελληνα first second
  mkdir -p "$dir"
  for encoding in UTF-16LE UTF-16BE UTF-8; do
    # iconv writes the byte order mark U+FEFF in the encoding.
    for name in privet ellina privet-again; do
      title=$privet
      [ "$name" = ellina ] && title=$ellina
      printf '\xef\xbb\xbf[Keystrip]\r\nTitle=%s\r\n[Button1]\r\nCaption=%s\r\nInsertText=x\r\n' "$title" "$name" |
        iconv -f UTF-8 -t "$encoding" >"$dir/$name-$encoding.ini"
    done

    start_bar "$dir" "privet-$encoding"
    first=$bar_pid
    if ! wait_until 20 bar_titles_are "$privet"; then
      fail "$encoding: the bar's title as the system holds it: expected $privet, got: $(bar_titles)"
    fi
    start_bar "$dir" "ellina-$encoding"
    second=$bar_pid
    wait_until 20 bar_titles_are "$privet" "$ellina" ||
      fail "$encoding: expected bars $privet and $ellina, got: $(bar_titles)"
    kill -0 "$first" 2>/dev/null || fail "$encoding: the start titled $ellina closed the bar titled $privet"
    kill -0 "$second" 2>/dev/null || fail "$encoding: the start titled $ellina ended"

    start_bar "$dir" "privet-again-$encoding"
    wait_exit "$bar_pid"
    expect_eq "$encoding: a start titled $privet: exit code" 1 "$exit_code"
    wait_exit "$first"
    expect_eq "$encoding: the bar titled $privet: exit code" 0 "$exit_code"
    expect_eq "$encoding: the bar left running" "$ellina" "$(bar_titles)"

    start_bar "$dir" "ellina-$encoding"
    wait_exit "$bar_pid"
    expect_eq "$encoding: a start titled $ellina: exit code" 1 "$exit_code"
    wait_exit "$second"
    expect_eq "$encoding: the bar titled $ellina: exit code" 0 "$exit_code"
  done
}

# The titles of the running bars as the system holds them, sorted, on one line.
bar_titles() { driver titles-utf8 TKeystripMainForm | tr -d '\r' | LC_ALL=C sort | paste -sd ' '; }
bar_titles_are() { [ "$(bar_titles)" = "$(printf '%s\n' "$@" | LC_ALL=C sort | paste -sd ' ')" ]; }

# keystrip-check config reads every fixture the same way through Wine's own
# private-profile functions as through the project's Linux reader.
case_config_reader_comparison() {
  if [ ! -f "$check_exe" ] || [ ! -x "$check_linux" ]; then
    fail "keystrip-check is missing ($check_exe, $check_linux)"
    return
  fi
  if [ ! -d "$fixtures" ]; then
    fail "no fixtures in $fixtures"
    return
  fi
  local fixture name linux_out wine_out linux_code wine_code compared=0
  for fixture in "$fixtures"/*; do
    [ -f "$fixture" ] || continue
    name=$(basename "$fixture")
    # Byte for byte on Linux too, as the Windows tool prints.
    linux_out=$(cd "$fixtures" && LC_ALL=C "$check_linux" config "$name" 2>&1; echo "exit $?")
    wine_out=$(cd "$fixtures" && wine "$check_exe" config "$name" 2>&1; echo "exit $?")
    wine_out=$(printf '%s' "$wine_out" | sed 's/\r$//; s/^Path=\.\\/Path=.\//')
    if [ "$linux_out" != "$wine_out" ]; then
      fail "$name reads differently:"
      diff <(printf '%s\n' "$linux_out") <(printf '%s\n' "$wine_out") | sed 's/^/      /' | head -20
    fi
    compared=$((compared + 1))
  done
  [ "$compared" -gt 0 ] || fail "no fixture files in $fixtures"
  echo "    compared $compared fixtures"
}
