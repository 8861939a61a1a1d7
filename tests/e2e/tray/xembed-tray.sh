#!/usr/bin/env bash
# The client minimised to an XEmbed tray (trayer) under Xvfb: started with "Minimize", and by the minimise
# buttons of the login and the main window. Each time the tray icon must keep its width in the panel, and a
# double-click on it must bring the window back.
set -euo pipefail
client_program=$1
service_program=$2
. "$(dirname "$0")/../../../scripts/lib/readiness.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qvl-tray.XXXXXX")
pids=()
script=$BASHPID
cleanup() {
  # Only the script itself: a command substitution that fails under -e runs the trap too.
  [ "$BASHPID" = "$script" ] || return 0
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "xembed tray: $1; the client's output:" >&2
  cat "$work/client.log" >&2
  exit 1
}

start_xvfb "$work"
start_demo_service "$service_program" "$work"
# No session bus: the tray is trayer's XEmbed one alone.
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QVL_API_BASE=$service_address
trayer --edge top --align right --widthtype request --height 24 --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_until xdotool search --class trayer >/dev/null || { cat "$work/trayer.log" >&2; exit 1; }
root=$(xwininfo -root | awk '/Window id:/ { print $4; exit }')

"$client_program" Minimize >"$work/client.log" 2>&1 &
client=$!
pids+=("$client")
title='Quorvel云客户端'

# The client's window docked in the panel, the one not placed on the root window, if there is one.
icon_window() {
  local window
  for window in $(xdotool search --all --pid "$client" 2>/dev/null); do
    if [ "$(xwininfo -children -id "$window" 2>/dev/null | awk '/Parent window id:/ { print $4 }')" != "$root" ]; then
      echo "$window"
      return 0
    fi
  done
  return 1
}
icon_info() {
  local window
  window=$(icon_window) || return 1
  xwininfo -id "$window" 2>/dev/null
}
icon_shown() {
  local info
  info=$(icon_info) || return 1
  grep -q 'Map State: IsViewable' <<<"$info" && [ "$(awk '/^ *Width:/ { print $2 }' <<<"$info")" -ge 16 ]
}
# The icon stays as it was for a while after its window went: what hid it would have hidden it by then.
icon_stays() {
  local until=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$until" ]; do
    icon_shown || fail "the tray icon went with the window ($1): $(icon_info | grep -E 'Width|Map State' | tr -s ' \n' ' ')"
    sleep 0.1
  done
}
# The client's window of the given size (login 641x481, main 792x600), if there is one, shown or (with
# --all) not: the busy window and the icon carry the same title.
window_of_size() {
  local window shown=--onlyvisible
  [ "${2:-}" = --all ] && shown=
  for window in $(xdotool search --all $shown --pid "$client" --name "$title" 2>/dev/null); do
    if xwininfo -id "$window" | awk -v size="$1" '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        END { exit w "x" h != size }'; then
      echo "$window"
      return 0
    fi
  done
  return 1
}
shown_window() {
  window_of_size "$1"
}
gone_to_tray() {
  ! shown_window "$1" >/dev/null
}
double_click_icon() {
  xdotool mousemove --window "$(icon_window)" 11 11 click --repeat 2 --delay 80 1
}

# back_from_tray <size> <how it was minimised>: the window of that size went to the tray, the icon stays in
# the panel, and a double-click on it brings the window back.
back_from_tray() {
  wait_until gone_to_tray "$1" || fail "$2 did not minimise the window"
  wait_until icon_shown || fail "no tray icon in the panel after $2"
  icon_stays "$2"
  double_click_icon
  wait_until shown_window "$1" >/dev/null || fail "the double-click did not bring the window back after $2"
}

# Started with "Minimize": the login window is made and goes straight to the tray.
wait_until window_of_size 641x481 --all >/dev/null || fail "no login window was made"
back_from_tray 641x481 "a start with Minimize"
login=$(shown_window 641x481)

# The login window's minimise button, at its fixed place.
xdotool mousemove --window "$login" 600 20 click 1
back_from_tray 641x481 "the login window's minimise button"

# 免费试听 leads to the main window; its minimise button sits left of the close button.
xdotool mousemove --window "$login" 537 426 click 1
wait_until shown_window 792x600 >/dev/null || fail "no main window"
main=$(shown_window 792x600)
xdotool mousemove --window "$main" 731 15 click 1
back_from_tray 792x600 "the main window's minimise button"
echo "xembed tray: the icon stayed through three minimisings and brought the window back each time"
