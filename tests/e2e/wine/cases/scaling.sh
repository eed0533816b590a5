# Cases of scaled displays: the manifest that keystrip.exe carries, and the bar
# on screens of 144 and 192 pixels per inch (150 % and 200 %), which a Wine
# prefix of their own shows on a display of their own; the suite's prefix stays
# at 96.
#
# Wine 8 runs every program as aware of each monitor's pixels per inch, whatever
# its manifest says, and gives all its monitors one value, so it never sends
# WM_DPICHANGED: case manifest reads the declarations from the program file and
# sees the common controls it loads, and case scaled_displays sends
# WM_DPICHANGED as Windows sends it when the bar is dragged onto another monitor.
# Sourced by ../run, which defines the helpers they use.

# What the manifest declares, one line each, from its XML.
manifest_declarations() {
  python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(sys.stdin.buffer.read())
ns = {"a1": "urn:schemas-microsoft-com:asm.v1", "a3": "urn:schemas-microsoft-com:asm.v3",
      "c": "urn:schemas-microsoft-com:compatibility.v1",
      "ws05": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
      "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
      "ws19": "http://schemas.microsoft.com/SMI/2019/WindowsSettings"}
settings = "a3:application/a3:windowsSettings/"
for key, path in [("dpiAware", "ws05:dpiAware"), ("dpiAwareness", "ws16:dpiAwareness"),
                  ("activeCodePage", "ws19:activeCodePage")]:
    found = root.find(settings + path, ns)
    print(key + "=" + (found.text.strip() if found is not None else "(none)"))
for identity in root.findall("a1:dependency/a1:dependentAssembly/a1:assemblyIdentity", ns):
    print("dependency=" + " ".join(identity.get(k, "") for k in ("name", "version", "publicKeyToken")))
print("supportedOS=" + " ".join(os.get("Id") for os in root.findall("c:compatibility/c:application/c:supportedOS", ns)))
'
}

case_manifest() {
  local dir=$work/cases/manifest manifest
  mkdir -p "$dir"
  driver manifest "$(winepath -w "$bar_exe")" >"$dir/keystrip.manifest" || fail "keystrip.exe carries no manifest"
  expect_eq "manifest" "dpiAware=true/pm
dpiAwareness=PerMonitorV2, PerMonitor
activeCodePage=(none)
dependency=Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df
supportedOS={e2011457-1546-43c5-a5fe-008deee3d3f0} {35138b9a-5d96-4fbd-8e2d-a2440225f93a} {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38} {1f676c76-80e1-4239-95bb-83d0f6d0da78} {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" \
    "$(manifest_declarations <"$dir/keystrip.manifest" 2>&1)"

  # The loader follows it: the bar's process loads version 6 of the common controls.
  printf '[Keystrip]\nTitle=Manifest bar\nShowHints=1\n[Button1]\nCaption=M\nHint=h\nInsertText=m\n' >"$dir/manifest.ini"
  (cd "$dir" && WINEDEBUG=+loaddll exec wine "$bar_exe" manifest 2>"$dir/loaddll.log") &
  bar_pid=$!
  driver find TKeystripMainForm "Manifest bar" 20000 >/dev/null || fail "the bar did not appear"
  driver close TKeystripMainForm "Manifest bar" >/dev/null
  wait_exit "$bar_pid"
  expect_eq "exit code" 0 "$exit_code"
  expect_eq "common controls loaded" \
    'C:\windows\winsxs\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0.2600.2982_none_deadbeef\COMCTL32.DLL' \
    "$(sed -n 's/.*Loaded L"\([^"]*comctl32[^"]*\)".*/\1/Ip' "$dir/loaddll.log" | sed 's/\\\\/\\/g' | sort -u)"
}

# "WIDTHxHEIGHT " of every button of the bar, in order.
button_sizes() {
  driver buttons TKeystripMainForm "$1" | tr -d '\r' |
    while read -r left top right bottom caption; do printf '%sx%s ' $((right - left)) $((bottom - top)); done
}

# A length at 96 pixels per inch at PPI, rounded half up.
scaled() { echo $((($1 * $2 + 48) / 96)); }

# True when N, a length at PPI, is within a pixel of N96 at 96 in proportion.
within_a_pixel() { # N N96 PPI
  local difference=$((96 * $1 - $3 * $2))
  [ "$difference" -ge -96 ] && [ "$difference" -le 96 ]
}

# True when every size of SIZES is that of SIZES96 in proportion at PPI, within a pixel.
in_proportion() { # SIZES96 SIZES PPI
  local at96=($1) sizes=($2) ppi=$3 i width height width96 height96
  [ ${#sizes[@]} -eq ${#at96[@]} ] && [ ${#sizes[@]} -gt 0 ] || return 1
  for i in "${!sizes[@]}"; do
    IFS=x read -r width96 height96 <<<"${at96[i]}"
    IFS=x read -r width height <<<"${sizes[i]}"
    within_a_pixel "$width" "$width96" "$ppi" && within_a_pixel "$height" "$height96" "$ppi" || return 1
  done
}

# The picture of the screen's rectangle LEFT TOP RIGHT BOTTOM, once it stays the same.
steady_picture() { # FILE LEFT TOP RIGHT BOTTOM
  local geometry=$(($4 - $2))x$(($5 - $3))+$2+$3
  import -window root -crop "$geometry" +repage "$1.before.png" 2>/dev/null && sleep 0.2 &&
    import -window root -crop "$geometry" +repage "$1" 2>/dev/null &&
    compare -metric AE "$1.before.png" "$1" null: 2>/dev/null
}

# True when every caption of the bar is drawn whole inside its button: what
# differs from the button's face leaves a blank column and row on every side.
captions_inside() { # TITLE
  local left top right bottom caption ink iw ih ix iy
  xdotool mousemove 0 0
  while read -r left top right bottom caption; do
    wait_until 10 steady_picture "$work/button.png" "$left" "$top" "$right" "$bottom" || return 1
    ink=$(convert "$work/button.png" -fill white -opaque "$(convert "$work/button.png" -format '%[pixel:p{0,0}]' info:)" \
      -fill black +opaque white -format '%@' info:)
    IFS='x+' read -r iw ih ix iy <<<"$ink"
    echo "$caption: ${ink} in $((right - left))x$((bottom - top))"
    [ "$iw" -gt 0 ] && [ "$ix" -ge 1 ] && [ "$iy" -ge 1 ] && [ $((ix + iw)) -le $((right - left - 1)) ] &&
      [ $((iy + ih)) -le $((bottom - top - 1)) ] || return 1
  done < <(driver buttons TKeystripMainForm "$1" | tr -d '\r')
}

# The Wine prefix of the scaled screens and its display; scaled_session PPI makes
# the prefix's screen that many pixels per inch.
scaled_session_start() { # FOLDER
  Xvfb -displayfd 6 -screen 0 2048x1536x24 -nolisten tcp -noreset 6>"$1/display" >"$1/xvfb.log" 2>&1 &
  session_pids+=($!)
  wait_until 20 test -s "$1/display" || return 1
  export DISPLAY=:$(head -n1 "$1/display")
  wait_until 20 xdpyinfo && wait_until 20 layout_is_german || return 1
  export WINEPREFIX=$1/prefix
  session_prefixes+=("$WINEPREFIX")
  wineboot -i >"$1/wineboot.log" 2>&1
}
scaled_session() { # PPI
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wine_server_start
}

# The bar measured at 96 in the suite's prefix, then at 144 and 192: ButtonSize
# and a caption's margins in proportion, captions whole, the designed form in
# proportion, clicks that type, a move to a screen of other pixels per inch, and
# placements saved at one value and opened at another.
case_scaled_displays() {
  local dir=$work/cases/scaled main_prefix=$WINEPREFIX main_display=$DISPLAY ppi sized96 caption96 sizes
  local extent_width extent_height margin placed
  mkdir -p "$dir"
  {
    printf '[Keystrip]\nTitle=Sized bar\nButtonSize=40\nDestination=^Scaled receiver$\n'
    printf '[Button1]\nCaption=Type\nInsertText=typed.\n[Button2]\nCaption=Two\nInsertText=2\n[Button3]\nCaption=3\nInsertText=3\n'
  } >"$dir/sized.template"
  {
    printf '[Keystrip]\nTitle=Caption bar\n'
    printf '[Button1]\nCaption=Fourteen chars\nFont=Tahoma,12,B,0,clBlack,0\nInsertText=f\n'
    printf '[Button2]\nCaption=W\nFont=Tahoma,8,,0,clBlack,0\nInsertText=w\n'
  } >"$dir/caption.template"

  # At 96, in the suite's prefix; a placement saved there for the scaled screens.
  mkdir -p "$dir/96"
  cp "$dir/sized.template" "$dir/96/sized.ini"
  cp "$dir/caption.template" "$dir/96/caption.ini"
  start_bar "$dir/96" sized
  expect_eq "96: designed bounds" "120 159 284 394" "$(placement_of "Sized bar")"
  sized96=$(button_sizes "Sized bar")
  expect_eq "96: ButtonSize=40" "40x40 40x40 40x40 " "$sized96"
  driver move TKeystripMainForm "Sized bar" 300 200 200 300 || fail "96: the bar could not be moved"
  driver close TKeystripMainForm "Sized bar" >/dev/null
  wait_exit "$bar_pid"
  cp "$dir/96/sized.ini" "$dir/placed-at-96.ini"
  expect_eq "96: saved placement" "96 300,200,500,500" \
    "$(ini_value "$dir/placed-at-96.ini" TKeystripMainForm PixelsPerInch) $(ini_value "$dir/placed-at-96.ini" TKeystripMainForm NormPos)"
  start_bar "$dir/96" caption
  driver find TKeystripMainForm "Caption bar" 20000 >/dev/null || fail "96: the caption bar did not appear"
  caption96=$(button_sizes "Caption bar")
  captions_inside "Caption bar" >"$dir/96/ink" || fail "96: a caption is clipped: $(cat "$dir/96/ink")"
  driver close TKeystripMainForm "Caption bar" >/dev/null
  wait_exit "$bar_pid"

  scaled_session_start "$dir" || {
    fail "the scaled display or prefix did not start"
    export WINEPREFIX=$main_prefix DISPLAY=$main_display
    return
  }
  for ppi in 144 192; do
    mkdir -p "$dir/$ppi"
    scaled_session "$ppi"
    expect_eq "$ppi: the prefix's pixels per inch" "ppi $ppi" "$(driver metrics | tr -d '\r' | awk '{print $5, $6}')"
    cp "$dir/sized.template" "$dir/$ppi/sized.ini"
    cp "$dir/caption.template" "$dir/$ppi/caption.ini"

    # ButtonSize in proportion, the designed form too; a click still types.
    start_receiver "Scaled receiver" "$dir/$ppi/typed.txt"
    start_bar "$dir/$ppi" sized
    expect_eq "$ppi: designed bounds in proportion" \
      "$(scaled 120 "$ppi") $(scaled 159 "$ppi") $(($(scaled 120 "$ppi") + $(scaled 164 "$ppi"))) $(($(scaled 159 "$ppi") + $(scaled 235 "$ppi")))" \
      "$(placement_of "Sized bar")"
    sizes=$(button_sizes "Sized bar")
    in_proportion "$sized96" "$sizes" "$ppi" || fail "$ppi: ButtonSize=40 not in proportion: $sizes (at 96: $sized96)"
    echo "    $ppi: ButtonSize=40 buttons $sizes"
    click_bar_button "Sized bar" Type
    expect_text "$dir/$ppi/typed.txt" "typed." "$ppi: a click"

    # Dragged onto a screen of other pixels per inch and back: the buttons follow
    # the new value and the form takes the suggested rectangle.
    local other=$((ppi == 144 ? 192 : 144))
    driver dpi-changed TKeystripMainForm "Sized bar" "$other" 500 300 900 900 || fail "$ppi: WM_DPICHANGED not sent"
    expect_eq "$ppi: onto a screen of $other: the suggested rectangle" "500 300 900 900" "$(placement_of "Sized bar")"
    sizes=$(button_sizes "Sized bar")
    in_proportion "$sized96" "$sizes" "$other" || fail "$ppi: onto a screen of $other: buttons $sizes"
    driver dpi-changed TKeystripMainForm "Sized bar" "$ppi" 600 400 1000 1000 || fail "$ppi: WM_DPICHANGED not sent"
    expect_eq "$ppi: back: the suggested rectangle" "600 400 1000 1000" "$(placement_of "Sized bar")"
    sizes=$(button_sizes "Sized bar")
    in_proportion "$sized96" "$sizes" "$ppi" || fail "$ppi: back: buttons $sizes"
    click_bar_button "Sized bar" Type
    expect_text "$dir/$ppi/typed.txt" "typed.typed." "$ppi: a click after the moves"

    # The placement is saved in the pixels Windows reports.
    driver move TKeystripMainForm "Sized bar" 300 200 400 400 || fail "$ppi: the bar could not be moved"
    driver close TKeystripMainForm "Sized bar" >/dev/null
    wait_exit "$bar_pid"
    expect_eq "$ppi: exit code" 0 "$exit_code"
    expect_eq "$ppi: saved placement" "$ppi 300,200,700,600" \
      "$(ini_value "$dir/$ppi/sized.ini" TKeystripMainForm PixelsPerInch) $(ini_value "$dir/$ppi/sized.ini" TKeystripMainForm NormPos)"
    [ "$ppi" = 192 ] && cp "$dir/$ppi/sized.ini" "$dir/placed-at-192.ini"

    # A button fitted to its caption: the caption's extent at this value and the
    # margins in proportion; the caption drawn whole.
    start_bar "$dir/$ppi" caption
    driver find TKeystripMainForm "Caption bar" 20000 >/dev/null || fail "$ppi: the caption bar did not appear"
    read -r extent_width extent_height < <(driver extent Tahoma 12 1 "Fourteen chars" "$ppi" | tr -d '\r')
    margin=$(scaled 4 "$ppi")
    sizes=$(button_sizes "Caption bar")
    placed="$((extent_width + margin))x$((extent_height + margin))"
    expect_eq "$ppi: caption-fitted: the extent at $ppi plus $margin" "$placed $placed " "$sizes"
    echo "    $ppi: caption-fitted buttons $sizes (at 96: $caption96)"
    captions_inside "Caption bar" >"$dir/$ppi/ink" || fail "$ppi: a caption is clipped: $(cat "$dir/$ppi/ink")"
    driver close TKeystripMainForm "Caption bar" >/dev/null
    wait_exit "$bar_pid"

    # Saved at 96, opened here: the pixels per inch differ, so the designed form
    # opens, on the screen.
    cp "$dir/placed-at-96.ini" "$dir/$ppi/placed.ini"
    start_bar "$dir/$ppi" placed
    expect_eq "$ppi: saved at 96: the designed form" \
      "$(scaled 120 "$ppi") $(scaled 159 "$ppi") $(($(scaled 120 "$ppi") + $(scaled 164 "$ppi"))) $(($(scaled 159 "$ppi") + $(scaled 235 "$ppi")))" \
      "$(placement_of "Sized bar")"
    driver close TKeystripMainForm "Sized bar" >/dev/null
    wait_exit "$bar_pid"
    wineserver -k 2>/dev/null
  done
  wineserver -w 2>/dev/null
  export WINEPREFIX=$main_prefix DISPLAY=$main_display

  # Saved at 192, opened at 96: the designed form, on the screen.
  cp "$dir/placed-at-192.ini" "$dir/96/placed.ini"
  start_bar "$dir/96" placed
  expect_eq "96: saved at 192: the designed form" "120 159 284 394" "$(placement_of "Sized bar")"
  driver close TKeystripMainForm "Sized bar" >/dev/null
  wait_exit "$bar_pid"
}
