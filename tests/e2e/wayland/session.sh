# Sourced by the end-to-end scripts that run under Wayland, after
# tests/e2e/x11/session.sh (whose $work, $pids, wait_until, gone and require it uses):
# a headless sway of their own, with a keyboard in its seat.
#
#   start_compositor [--xwayland] [CONFIG_LINE...]
#       starts sway with the lines added to its configuration, a virtual keyboard
#       (a seat without one has no keymap, and Xwayland then none of the
#       compositor's) and the US layout; exports WAYLAND_DISPLAY and SWAYSOCK.
#       With --xwayland, also Xwayland: exports its DISPLAY, which admits root.
#   as_compositor_user COMMAND...   runs a command in sway's session, as its user
#   swaymsg_do COMMAND...           runs a sway command; fails when sway refuses it
#
# sway refuses to run as root, so as root it runs as the user keystrip-e2e
# (created when missing). sway, and with it Xwayland, end with the other $pids.
# Needs sway, swaymsg and wtype; as root setpriv and useradd; with Xwayland,
# Xwayland, xhost (as root), xprop and xinput.

compositor_user=keystrip-e2e
compositor_runtime=$work/runtime

compositor_failed() { # WHAT
  echo "$suite: $1" >&2
  [ -s "$work/sway.log" ] && { echo "--- the end of sway's log:" >&2; tail -n 20 "$work/sway.log" >&2; }
  exit 1
}

as_compositor_user() { "${compositor_session[@]}" "$@"; }

swaymsg_do() { # COMMAND...
  local reply
  reply=$(as_compositor_user swaymsg -- "$@" 2>&1) || { echo "$reply" >&2; return 1; }
  ! grep -q '"success": false' <<<"$reply" || { echo "$reply" >&2; return 1; }
}

# True once sway has its IPC and Wayland sockets in our runtime folder.
compositor_sockets() {
  local socket
  SWAYSOCK=
  for socket in "$compositor_runtime"/sway-ipc.*."$compositor_pid".sock; do [ -S "$socket" ] && SWAYSOCK=$socket; done
  WAYLAND_DISPLAY=
  for socket in "$compositor_runtime"/wayland-*; do [ -S "$socket" ] && WAYLAND_DISPLAY=${socket##*/}; done
  [ -n "$SWAYSOCK" ] && [ -n "$WAYLAND_DISPLAY" ]
}
compositor_started() { compositor_sockets || gone "$compositor_pid"; }
seat_has_keyboard() { as_compositor_user swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
seat_layout_is() { as_compositor_user swaymsg -t get_inputs | grep -qF "\"xkb_active_layout_name\": \"$1\""; }
# wlroots writes the pid of the compositor, not Xwayland's, into the display's
# lock file; Xwayland itself is forked twice and is no child of sway.
xwayland_display() {
  local lock
  for lock in /tmp/.X*-lock; do
    [ "$(tr -dc 0-9 <"$lock" 2>/dev/null)" = "$compositor_pid" ] || continue
    lock=${lock#/tmp/.X}; echo ":${lock%-lock}"; return
  done
  return 1
}
x_connects() { xprop -root _XKB_RULES_NAMES; }
# Xwayland gives the seat's keyboard a device of its own once it has one.
xwayland_has_seat_keyboard() { xinput list --name-only 2>/dev/null | grep -q '^xwayland-keyboard'; }

start_compositor() {
  local xwayland=no line home
  [ "${1:-}" = --xwayland ] && { xwayland=yes; shift; }
  require sway swaymsg wtype
  [ $xwayland = no ] || require Xwayland xprop xinput
  mkdir -m 700 "$compositor_runtime"
  if [ "$(id -u)" -eq 0 ]; then
    require setpriv useradd xhost
    id -u "$compositor_user" >/dev/null 2>&1 || useradd -m "$compositor_user" 2>/dev/null \
      || id -u "$compositor_user" >/dev/null 2>&1 || compositor_failed "could not create the user $compositor_user"
    home=$(getent passwd "$compositor_user" | cut -d: -f6)
    chown "$compositor_user:" "$compositor_runtime"
    chmod 711 "$work"  # the user reaches its runtime folder and reads the configuration
    # Xwayland, as that user, puts its socket where every X server does.
    [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
    compositor_session=(setpriv --reuid="$compositor_user" --regid="$compositor_user" --init-groups
      env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$compositor_runtime")
  else
    compositor_session=(env -i HOME="${HOME:-/}" PATH="$PATH" XDG_RUNTIME_DIR="$compositor_runtime")
  fi
  {
    [ $xwayland = yes ] && echo "xwayland force" || echo "xwayland disable"
    echo "output HEADLESS-1 resolution 1280x1024"
    echo "swaybg_command -"
    for line in "$@"; do echo "$line"; done
  } >"$work/sway.conf"
  chmod 644 "$work/sway.conf"

  "${compositor_session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  compositor_pid=$!
  pids+=("$compositor_pid")
  wait_until 20 compositor_started
  compositor_sockets && ! gone "$compositor_pid" || compositor_failed "sway did not start"
  export WAYLAND_DISPLAY SWAYSOCK
  compositor_session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK")

  # The keyboard types a Shift a day later, so it stays until the end of the run.
  "${compositor_session[@]}" wtype -s 86400000 -k Shift_L >"$work/wtype.log" 2>&1 &
  pids+=($!)
  wait_until 10 seat_has_keyboard || compositor_failed "the seat got no keyboard: $(cat "$work/wtype.log")"
  # The keyboard brings a keymap of its own, which sway does not know of: it
  # would not apply the layout it has already, so the US one comes after another.
  swaymsg_do input type:keyboard xkb_layout de && swaymsg_do input type:keyboard xkb_layout us \
    && wait_until 10 seat_layout_is "English (US)" || compositor_failed "the seat's keyboard did not get the US layout"

  [ $xwayland = yes ] || return 0
  local display
  wait_until 20 xwayland_display || compositor_failed "sway started no Xwayland"
  display=$(xwayland_display)
  compositor_session+=(DISPLAY="$display")
  # Xwayland admits only the compositor's user; its user lets root in.
  if [ "$(id -u)" -eq 0 ]; then
    wait_until 20 as_compositor_user xhost +si:localuser:root \
      || compositor_failed "Xwayland on $display did not admit root: $(as_compositor_user xhost 2>&1)"
  fi
  export DISPLAY=$display
  wait_until 20 x_connects || compositor_failed "no connection to Xwayland on $DISPLAY"
  wait_until 10 xwayland_has_seat_keyboard \
    || compositor_failed "Xwayland on $DISPLAY has no device for the seat's keyboard: $(xinput list 2>&1)"
}
