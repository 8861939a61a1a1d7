#!/usr/bin/env bash
# The Windows programs as a learner meets them: the installer that the windows-mingw preset made is run
# silently under Wine, in a fresh prefix in a temporary folder with the Chinese locale (ANSI code page 936), on
# Xvfb through Wine's X11 driver with an XEmbed tray (trayer), and the installed client is driven with xdotool
# against the demo service on loopback. Wine runs as an unprivileged user, so that a read-only Windows
# directory is refused to it as to a standard user. The checks read what the programs leave behind: the demo
# service's request log, files, registry values, window titles and the player's lesson report. Every wait is
# bounded (QVL_READY_TIMEOUT), each program's start too; the prefix's wineserver is ended and the prefix removed
# on every exit. Screenshots go to build-windows/wine-e2e/.
# Needs: the normal build's qvl-demo-service and the installer (cpack in build-windows).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. scripts/lib/readiness.sh
export QVL_READY_TIMEOUT=${QVL_READY_TIMEOUT:-60}
ready_timeout=$QVL_READY_TIMEOUT

wine_dir=/usr/lib/wine
installer=$(ls build-windows/packages/quorvel-client-*-win64-setup.exe | head -n1)
shots=$root/build-windows/wine-e2e
rm -rf "$shots"
mkdir -p "$shots"

scratch=$(mktemp -d)
chmod 755 "$scratch"
learner=nobody
pids=()
as_learner=(setpriv --reuid="$learner" --regid=nogroup --clear-groups --)
wine=("${as_learner[@]}" "$wine_dir/wine64")
wineserver=("${as_learner[@]}" "$wine_dir/wineserver64")
cleanup() {
  timeout -k 5 30 "${wineserver[@]}" -k 2>/dev/null || true
  timeout -k 5 30 "${wineserver[@]}" -w 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "wine e2e: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  echo "wine e2e: the screen is in $shots/failure.png; the service's log:" >&2
  tail -n 30 "$scratch/service.log" >&2
  exit 1
}
step() { echo "wine e2e: $* ($SECONDS s)"; }
shot() { import -window root "$shots/$1.png"; }

# The Chinese locale, made here so the machine's own list of locales stays as it is.
localedef -i zh_CN -f UTF-8 "$scratch/zh_CN.UTF-8"
mkdir -p "$scratch/home"
chown "$learner" "$scratch/home"
export HOME=$scratch/home WINEPREFIX=$scratch/home/prefix WINEDEBUG=-all WINEARCH=win64 LOCPATH=$scratch \
  LC_ALL=zh_CN.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
drive_c=$WINEPREFIX/drive_c
program_folder="$drive_c/Program Files/Quorvel"

start_demo_service build/bin/qvl-demo-service "$scratch"
export QVL_API_BASE=$service_address QVL_WEBSITE=$service_address
service_log=$scratch/service.log
logged() { grep -Eq "$1" "$service_log"; }
count_logged() { grep -Ec "$1" "$service_log" || true; }
wait_logged() { wait_until logged "$1" || fail "the service never saw $2 ($1)"; }

start_xvfb "$scratch"
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
wait_for_window --class trayer

step "a fresh prefix"
timeout -k 10 300 "${wine[@]}" wineboot --init 2>/dev/null
# The Chinese faces the programs ask for are drawn with the machine's WenQuanYi Micro Hei (found through
# fontconfig), smoothed: Wine's own choice for them draws thin and rough, and Zen Hei's grid-fitting table asks
# for no smoothing from 9 to 16 pixels, which drops strokes of the windows' 12-pixel 宋体 (卡 drawn as 卜). Qt
# takes a face only from the families the system lists: a replacement lists the face, a substitute answers a
# request by its name. The file is UTF-16, as regedit reads it with Chinese names.
faces=(SimSun 宋体 NSimSun 新宋体 SimHei 黑体 "Microsoft YaHei" 微软雅黑 KaiTi 楷体 KaiTi_GB2312 楷体_GB2312)
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  for key in 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    'HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements'; do
    printf '[%s]\r\n' "$key"
    for face in "${faces[@]}"; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    printf '\r\n'
  done
  printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"FontSmoothing"="2"\r\n'
  printf '"FontSmoothingType"=dword:00000002\r\n"FontSmoothingGamma"=dword:00000578\r\n'
} | iconv -f UTF-8 -t UTF-16 >"$scratch/home/fonts.reg"
timeout -k 10 60 "${wine[@]}" regedit /S "$scratch/home/fonts.reg"
timeout -k 10 60 "${wineserver[@]}" -w

step "silent install"
cp "$installer" "$scratch/home/setup.exe"
timeout -k 10 120 "${wine[@]}" "$scratch/home/setup.exe" /S
for file in qvlClient.exe qvlPlay.exe libcurl.dll Uninstall.exe; do
  [ -f "$program_folder/$file" ] || fail "the installer put no $file into Program Files\\Quorvel"
done
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel云客户端"
[ -f "$start_menu/Quorvel云客户端.lnk" ] ||
  fail "the installer made no Start-menu entry"
grep -q '^qlvPlayFile=C:\\Program Files\\Quorvel\\qvlPlay.exe' "$drive_c/windows/qvlProjects.ini" ||
  fail "the installer wrote no qlvPlayFile into the Windows directory's settings file"

step "the Windows directory refused to the learner"
chmod a-w "$drive_c/windows/qvlProjects.ini" "$drive_c/windows"
own_settings=$(find "$drive_c/users/$learner" -maxdepth 3 -type d -name Local | head -n1)/Quorvel/qvlProjects.ini
temp_folder=$(find "$drive_c/users/$learner" -maxdepth 4 -type d -name Temp | head -n1)
[ -d "$temp_folder" ] || fail "the prefix has no temporary folder for $learner"
# The picture loader's files live only while a picture loads: they are seen as they are made.
inotifywait -m -q -e create --format %f "$temp_folder" >"$scratch/temp-files" 2>/dev/null &
pids+=($!)
# The player notes each lesson it takes, and its first frame, in files the test reads.
played=$scratch/home/played.txt
frames=$scratch/home/frames.txt
touch "$played" "$frames"
chown "$learner" "$played" "$frames"
export QVL_PLAYER_REPORT="Z:${played//\//\\}" QVL_FIRST_FRAME_REPORT="Z:${frames//\//\\}"

# start_client: the installed client, as the Start-menu entry starts it.
start_client() {
  "${wine[@]}" 'C:\Program Files\Quorvel\qvlClient.exe' >>"$scratch/client.log" 2>&1 &
  pids+=($!)
}
# prefix_processes <pattern>: this prefix's running programs whose command line matches. Other runs on the
# machine drive the same programs as the same learner, each in a prefix of its own: theirs are not this run's
# to count or to end.
prefix_processes() {
  local pid
  for pid in $(pgrep -u "$learner" -f "$1"); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
# The learner's client, however it was started (the log-on starts it outside this script).
client_running() { [ -n "$(prefix_processes 'Quorvel.qvlClient\.exe')" ]; }
# click <window> <x> <y> [count]: a left click at a point of the window, where its layout places a control.
click() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.2 click --repeat "${4:-1}" --delay 120 1
  sleep 0.3
}
visible_window() { wait_for_window --name "$1" && shown_window --name "$1"; }
# The client's windows are all titled so; the newest shown is the one on top.
title='Quorvel云客户端'
player_title='Quorvel课件播放器'

step "the login window"
start_client
wait_for_window --name "^$title\$" || fail "the login window never showed"
login=$(visible_window "^$title\$")
sleep 2
shot login
geometry=$(xdotool getwindowgeometry "$login" | sed -n 's/.*Geometry: //p')
echo "wine e2e: login window $geometry"

step "sign in as demo1"
click "$login" 499 291
xdotool type --delay 60 demo1
click "$login" 499 322
xdotool type --delay 60 demo1pw
click "$login" 415 351
click "$login" 416 380
wait_logged '^POST /v1/login 200' "the sign-in"
wait_logged '^POST /v1/room 200' "the room list"

step "rooms with their pictures"
wait_logged '^GET /media/pictures/.* 200' "a picture's download"
wait_until grep -Eq '^\{[0-9A-F-]+\}\.jpg$' "$scratch/temp-files" ||
  fail "no picture file appeared in the temporary folder ($temp_folder)"
sleep 2
main=$(visible_window "^$title\$")
shot rooms

step "a room's course tiles"
# The first room tile: the dock at (7, 126), the tile at (10, 10), 360 x 180.
pictures_before=$(count_logged '^GET /media/pictures/')
click "$main" 197 226
wait_logged '^POST /v1/catalog 200' "the course list"
wait_until eval '[ "$(count_logged "^GET /media/pictures/")" -gt "$pictures_before" ]' ||
  fail "the course tiles fetched no pictures"
sleep 3
shot courses

step "a course's tree and lessons"
# The first course tile: the dock at (7, 126), the tile at (20, 10), 120 x 190.
click "$main" 87 231
wait_logged '^POST /v1/course 200' "the course's items"
sleep 2
shot catalog

step "the settings: the learner's own copy, the password sealed"
[ -f "$own_settings" ] || fail "the client kept no settings of its own at $own_settings"
tr -d '\r' <"$own_settings" >"$scratch/own.ini"
grep -qx 'cRememberPassword=1' "$scratch/own.ini" || fail "the remembered sign-in is not in $own_settings"
grep -qx 'cUser=demo1' "$scratch/own.ini" || fail "the user name is not in $own_settings"
sealed=$(sed -n 's/^cPasswd=//p' "$scratch/own.ini")
[ -n "$sealed" ] && [ "$sealed" != demo1pw ] || fail "the password is not sealed in $own_settings: '$sealed'"
grep -q cPasswd "$drive_c/windows/qvlProjects.ini" && fail "the Windows directory's file was written"

step "a lesson starts the installed player"
# The course's list right of the tree (the dock at (7, 126), the tree 185 wide, the splitter 10): its first
# row is a header, the lessons follow.
row_x=352
row_y() { echo $((126 + row_top + row_height * ($1 - 1) + row_height / 2)); }
row_top=${QVL_WINE_ROW_TOP:-2}
row_height=${QVL_WINE_ROW_HEIGHT:-21}
click "$main" "$row_x" "$(row_y 2)" 2
wait_logged '^POST /v1/detail 200' "the lesson's play address"
wait_for_window --name "^$player_title\$" || fail "the player's window never showed"
wait_until grep -q . "$played" || fail "the player reported no lesson"
IFS=$'\t' read -r first_title first_address <"$played"
[[ $first_address == "$service_address"/media/lessons/lesson-*.mp4 ]] ||
  fail "the player took '$first_address' as the lesson's address"
echo "wine e2e: the player took \"$first_title\" ($first_address)"
sleep 3
shot player

step "a second lesson reaches the running player"
# The player's window lies over the list: the client's comes back on top for the learner's next pick.
xdotool windowraise "$main"
sleep 1
click "$main" "$row_x" "$(row_y 3)" 2
wait_until eval '[ "$(grep -c . "$played")" -ge 2 ]' || fail "the running player never took the second lesson"
[ "$(prefix_processes 'qvlPlay\.exe' | wc -l)" = 1 ] ||
  fail "a second player started: $(prefix_processes 'qvlPlay\.exe' | xargs -r ps -o pid,args -p)"
second_title=$(sed -n '2s/\t.*//p' "$played")
[ "$second_title" != "$first_title" ] || fail "the second lesson is the first again"
echo "wine e2e: the running player took \"$second_title\""

step "playback"
if (ready_timeout=30; wait_until grep -q frame "$frames"); then
  echo "wine e2e: the player showed the lesson's first frame"
  playback=1
else
  echo "wine e2e: Wine's media support showed no frame of the lesson; the player's window, controls and hand-off were checked without playback"
  playback=0
fi
logged '^GET /media/lessons/' || echo "wine e2e: the player never fetched the lesson's video"
shot playback
# The player's window lies over the client's search line: the learner closes it first.
players=$(prefix_processes 'qvlPlay\.exe')
[ -z "$players" ] || kill $players 2>/dev/null || true
wait_until eval '! shown_window --name "^$player_title\$" >/dev/null' || fail "the player did not end"
step "a search"
click "$main" 76 108
# Wine's keyboard does not take Chinese from xdotool's typing: the words arrive as a learner's paste does.
printf '方程' | timeout -k 5 60 xclip -quiet -selection clipboard >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
xdotool key ctrl+v
click "$main" 164 109
wait_logged '^POST /v1/search 200' "the search"
sleep 2
shot search

run_key='Software\Microsoft\Windows\CurrentVersion\Run'
run_command='"C:\Program Files\Quorvel\qvlClient.exe" Minimize'
# run_value <hive>: the data of the client's start-at-log-on value there; empty when there is none.
run_value() {
  { timeout -k 5 30 "${wine[@]}" reg query "$1\\$run_key" /v qvlClient.exe 2>/dev/null || true; } |
    tr -d '\r' | sed -n 's/^ *qvlClient\.exe *REG_SZ *//p'
}
# shown_at <x> <y>: true when a shown window of the client has its top-left corner at that point of the screen.
shown_at() {
  local window
  for window in $(xdotool search --all --onlyvisible --name "^$title\$" 2>/dev/null); do
    xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Position: $1,$2 " && return 0
  done
  return 1
}
# The menu button (684, 1; 30 x 29) opens the menu with its top-left corner on the button's.
read -r main_x main_y < <(xdotool getwindowgeometry "$main" |
  sed -n 's/.*Position: \([0-9]*\),\([0-9]*\) .*/\1 \2/p')
menu_x=$((main_x + 684)) menu_y=$((main_y + 1))

step "start at log-on, switched on from the main window's menu"
click "$main" 699 15
wait_until shown_at "$menu_x" "$menu_y" || fail "the menu button opened no menu at ($menu_x, $menu_y)"
shot menu
# Six items down, the separators stepped over: 选项, whose one item is 开机时自动启动.
xdotool key --delay 150 Down Down Down Down Down Down
sleep 0.3
xdotool key --delay 300 Right
sleep 0.3
shot menu-options
xdotool key Return
wait_until eval '[ -n "$(run_value HKLM)$(run_value HKCU)" ]' || fail "no start-at-log-on value was written"
# One value, the machine's when only the administering users may change the program and its folder (so under
# Wine), the learner's own otherwise; a value in both would start the client twice.
machine_value=$(run_value HKLM) user_value=$(run_value HKCU)
if [ -n "$machine_value" ]; then run_hive=HKLM run_data=$machine_value; else run_hive=HKCU run_data=$user_value; fi
[ -z "$machine_value" ] || [ -z "$user_value" ] ||
  fail "both HKLM and HKCU start the client: '$machine_value', '$user_value'"
[ "$run_data" = "$run_command" ] || fail "the $run_hive Run value is '$run_data', not '$run_command'"
echo "wine e2e: $run_hive\\$run_key\\qvlClient.exe = $run_data"
wait_until grep -q '^StartupWindowsRunSelf=1' "$own_settings" || fail "StartupWindowsRunSelf=1 was not written"

# tray_icon: the docked icon's window and width. Wine's explorer hosts the notification area: each icon is a
# window of its own, embedded into the tray's panel.
panel=$(shown_window --name '^panel$') || fail "trayer has no panel"
tray_icon() {
  local tree
  tree=$(xwininfo -tree -id "$panel" 2>/dev/null) || return 1
  awk '/"explorer\.exe"/ { split($(NF - 1), size, "x"); print $1, size[1]; found = 1; exit } END { exit !found }' \
    <<<"$tree"
}

step "the client ends from its menu, opened by the Menu key"
xdotool mousemove --window "$main" 400 300
xdotool key Menu
wait_until shown_at "$menu_x" "$menu_y" || fail "the Menu key opened no menu"
# The keyboard's menu starts on its first item: 退出 is six down.
xdotool key --delay 150 Down Down Down Down Down Down Return
wait_until eval '! client_running' || fail "the client did not end from its menu"
wait_until eval '! tray_icon >/dev/null' || fail "the client's tray icon stayed after it ended"

step "the next log-on starts the client into the tray"
# The learner's session ends with the prefix's server; a new one begins as Windows' log-on does, running the
# Run values (Wine's wineboot).
timeout -k 10 60 "${wineserver[@]}" -w || fail "the prefix's programs did not end"
timeout -k 10 60 "${wine[@]}" wineboot >>"$scratch/client.log" 2>&1
wait_until client_running || fail "the log-on did not start the client"
wait_until tray_icon >/dev/null || fail "no icon docked into the tray"
read -r icon icon_width < <(tray_icon)
[ "$icon_width" -ge 16 ] || fail "the tray icon is $icon_width pixels wide"
echo "wine e2e: the tray icon $icon is $icon_width pixels wide; the client:" \
  "$(prefix_processes 'Quorvel.qvlClient\.exe' | head -n1 | xargs -r ps -o args= -p)"
# The login window is made, shown and sent into the tray at once: from then on nothing of the client is on the
# screen. On a busy machine the showing may come a moment after the window is made.
nothing_shown_for() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "$(shown_window --name "^$title\$")" ] || return 1
    sleep 0.1
  done
}
wait_until eval 'xdotool search --name "^$title\$" >/dev/null 2>&1' || fail "the client made no login window"
wait_until nothing_shown_for 3 || fail "the client started with Minimize shows a window"
shot tray

step "a double-click on the tray icon brings the login window back, filled in"
xdotool mousemove --window "$icon" $((icon_width / 2)) 10 sleep 0.2 click --repeat 2 --delay 120 1
wait_for_window --name "^$title\$" || fail "the double-click on the tray icon brought no window back"
login=$(shown_window --name "^$title\$")
sleep 1
shot restored
# The remembered password, unsealed: the sign-in needs nothing typed.
logins_before=$(count_logged '^POST /v1/login 200') rooms_before=$(count_logged '^POST /v1/room 200')
click "$login" 416 380
wait_until eval '[ "$(count_logged "^POST /v1/login 200")" -gt "$logins_before" ]' ||
  fail "the sign-in with the remembered password never reached the service"
wait_until eval '[ "$(count_logged "^POST /v1/room 200")" -gt "$rooms_before" ]' ||
  fail "the remembered password did not sign in (no room list followed)"
sleep 2
shot signed-in-again

step "the client ends from the tray icon's menu"
# menu_window: the client's shown menu and its height: the one of its shown windows lower than 300 pixels.
menu_window() {
  local window height
  for window in $(xdotool search --all --onlyvisible --name "^$title\$" 2>/dev/null); do
    height=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x//p')
    [ -n "$height" ] && [ "$height" -lt 300 ] && echo "$window $height" && return 0
  done
  return 1
}
xdotool mousemove --window "$icon" $((icon_width / 2)) 10 sleep 0.2 click 3
wait_until menu_window >/dev/null || fail "the tray icon's menu did not open"
read -r tray_menu tray_menu_height < <(menu_window)
sleep 0.5
shot tray-menu
# The tray's menu is the main window's: 退出 is its last item.
click "$tray_menu" 40 $((tray_menu_height - 14))
wait_until eval '! client_running' ||
  fail "the client did not end from the tray icon's menu; this prefix's processes: $(prefix_processes . | xargs -r ps -o pid,args -p)"

step "silent uninstall"
# A learner who may not write the machine's Run key has the value in their own: it goes too.
timeout -k 5 30 "${wine[@]}" reg add "HKCU\\$run_key" /v qvlClient.exe /d "$run_command" /f >/dev/null
[ "$(run_value HKCU)" = "$run_command" ] || fail "the learner's own Run value could not be made"
chmod u+w "$drive_c/windows" "$drive_c/windows/qvlProjects.ini"
timeout -k 10 120 "${wine[@]}" 'C:\Program Files\Quorvel\Uninstall.exe' /S
# The uninstaller runs on from a copy of itself and returns at once: the prefix's server ends after it.
timeout -k 10 120 "${wineserver[@]}" -w
for file in qvlClient.exe qvlPlay.exe libcurl.dll Uninstall.exe; do
  [ ! -e "$program_folder/$file" ] || fail "the uninstaller left $file"
done
[ ! -e "$start_menu" ] || fail "the Start-menu entry stayed"
for hive in HKLM HKCU; do
  [ -z "$(run_value $hive)" ] || fail "the start-at-log-on value stayed in $hive: $(run_value $hive)"
done
grep -q qlvPlayFile "$drive_c/windows/qvlProjects.ini" && fail "qlvPlayFile stayed in the settings file"
echo "wine e2e: passed (playback under Wine: $([ "$playback" = 1 ] && echo shown || echo not shown))"
