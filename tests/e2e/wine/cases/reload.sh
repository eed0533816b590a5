# Case of Reload=1: the bar follows its file while it runs.
# Sourced by ../run, which defines the helpers they use.

# Writes the configuration of the followed bar as an editor saves it (a new file
# renamed over the old): TITLE, then the InsertText of each button.
write_followed() {
  local ini=$1 title=$2 number=0 text
  shift 2
  {
    printf '[Keystrip]\r\nTitle=%s\r\nReload=1\r\nDestination=Reload receiver\r\n' "$title"
    for text in "$@"; do
      number=$((number + 1))
      printf '[Button%d]\r\nCaption=B%d\r\nInsertText=%s\r\n' "$number" "$number" "$text"
    done
  } >"$ini.new"
  mv "$ini.new" "$ini"
}

# An edit changes what the next click types and adds a button, with the bar
# where it was; a removed file leaves the bar as it is with one line on standard
# error, and the file back is read; closing saves the placement and reads nothing.
case_reload() {
  local dir=$work/cases/reload text=$work/cases/reload/received.txt ini errors
  mkdir -p "$dir"
  ini=$dir/follow.ini
  errors=$dir/stderr.txt
  write_followed "$ini" "Followed bar" "one"
  start_receiver "Reload receiver" "$text"
  (cd "$dir" && exec wine "$bar_exe" follow 2>"$errors") &
  bar_pid=$!
  driver find TKeystripMainForm "Followed bar" 20000 >/dev/null || { fail "the bar did not appear"; return; }
  driver move TKeystripMainForm "Followed bar" 300 200 200 300 || fail "the bar could not be moved"
  click_bar_button "Followed bar" B1 && expect_text "$text" "one" "before the edit"

  write_followed "$ini" "Followed bar 2" "two" "three"
  driver find TKeystripMainForm "Followed bar 2" 20000 >/dev/null || fail "the edit was not read"
  expect_eq "the form stays where it was" "300 200 500 500" "$(placement_of "Followed bar 2")"
  click_bar_button "Followed bar 2" B1 && expect_text "$text" "onetwo" "the edited InsertText"
  click_bar_button "Followed bar 2" B2 && expect_text "$text" "onetwothree" "the added button"

  rm "$ini"
  local missing='keystrip: .\follow.ini is missing; the bar stays as it is until the file is back'
  said() { tr -d '\r' <"$errors" | grep -qxF "$missing"; }
  wait_until 15 said || fail "a removed file: no line on standard error: $(cat "$errors")"
  click_bar_button "Followed bar 2" B1 && expect_text "$text" "onetwothreetwo" "a removed file: the bar unchanged"
  write_followed "$ini" "Followed bar 3" "four"
  driver find TKeystripMainForm "Followed bar 3" 20000 >/dev/null || fail "the file back was not read"
  click_bar_button "Followed bar 3" B1 && expect_text "$text" "onetwothreetwofour" "the file back"

  driver close TKeystripMainForm "Followed bar 3" >/dev/null
  wait_exit "$bar_pid"
  # The pointer goes back over the place where a bar first opens, where the
  # other cases' clicks leave it: left where this bar was moved to, it makes the
  # hotkeys case that may follow miss its hotkeys (its keys reach no window).
  xdotool mousemove 200 280
  expect_eq "exit code" 0 "$exit_code"
  expect_eq "the placement saved at close" "300,200,500,500" "$(ini_value "$ini" TKeystripMainForm NormPos)"
  expect_eq "standard error: the one line" "$missing" "$(grep '^keystrip:' "$errors" | tr -d '\r')"
}
