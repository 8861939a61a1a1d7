# Sourced by the scripts that run the programs: starts Xvfb and the demo service and waits until they, and the
# windows, are ready, instead of sleeping a fixed time. Each function appends what it starts to the caller's
# `pids` array (the caller stops them) and fails loudly: a message on standard error and a non-zero status.

ready_timeout=${QVL_READY_TIMEOUT:-30}

# The programs and xdotool run in a UTF-8 locale whatever the shell came with: a minimal machine has only the C
# locale, in which Qt sets a Chinese window title as Latin-1 bytes and xdotool never finds it by its name.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8* | *UTF8* | *utf-8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac

# start_xvfb <work folder>: an Xvfb on a display number it picks itself; exports DISPLAY once the server
# accepts connections.
start_xvfb() {
  local work=$1 number=""
  rm -f "$work/xvfb.display"
  mkfifo "$work/xvfb.display"
  # Xvfb writes the display number to fd 3 when it is ready; if it dies first, the read sees end of file.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t "$ready_timeout" number <"$work/xvfb.display" || true
  if [ -z "$number" ]; then
    echo "Xvfb did not start; its log ($work/xvfb.log):" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# wait_until <command...>: runs the command every 50 ms until it succeeds; fails after the timeout.
wait_until() {
  local deadline=$((SECONDS + ready_timeout))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# start_demo_service <program> <work folder>: the demo service on a free loopback port with fresh data in the
# work folder; sets service_address once the service listens (it prints its address then).
start_demo_service() {
  local program=$1 work=$2 pid
  "$program" --port 0 --data "$work/service" >"$work/service.out" 2>"$work/service.log" &
  pid=$!
  pids+=("$pid")
  # A whole first line, not one caught half written; a service that exits stops the wait.
  if wait_until eval '[ "$(wc -l <"$work/service.out")" -ge 1 ] || ! kill -0 "$pid" 2>/dev/null'; then
    service_address=$(head -n 1 "$work/service.out")
    [ -n "$service_address" ] && return 0
  fi
  echo "the demo service did not start; its log ($work/service.log):" >&2
  cat "$work/service.log" >&2
  return 1
}

# shown_window <xdotool search arguments...>: prints the newest shown window that matches them, or fails when
# there is none. A window that goes away while xdotool reads it ends xdotool with an X error (BadWindow): that
# reads as none this time, and the caller asks again.
shown_window() {
  local found
  found=$(xdotool search --all --onlyvisible "$@" 2>/dev/null | tail -n 1) || true
  [ -n "$found" ] && echo "$found"
}

# wait_for_window <xdotool search arguments...>: waits until a window matching them is shown.
wait_for_window() {
  if ! wait_until shown_window "$@" >/dev/null; then
    echo "no window ($*) appeared within $ready_timeout s" >&2
    return 1
  fi
}
