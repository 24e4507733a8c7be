#!/usr/bin/env bash
# The tray in a real desktop panel, driven as a user does: the real program with its page, a
# panel under a virtual display of its own, pointer clicks and keys on the panel's menu, and a
# recording default application for what the program opens.
# usage: panel_tray_test.sh PANEL PROGRAM CLOSE_TOOL   (PANEL: xfce or lxqt)
set -euo pipefail

panel=$1 program=$2 close_tool=$3
limit=${PANEL_TEST_TIMEOUT:-30}  # seconds for each awaited condition

# A display and a bus of its own: the panel owns the watcher name, and no other test's window
# may cover the panel or its menu. The bus starts after the folders are set, so the services it
# starts (the panel's settings daemon) read this test's config folder.
if [[ -z "${PANEL_TEST_WORK:-}" ]]; then
  PANEL_TEST_WORK=$(mktemp -d /tmp/panel-tray-XXXXXX)
  export PANEL_TEST_WORK HOME=$PANEL_TEST_WORK/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  status=0
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@" || status=$?
  # Kept for a look after a failure, or when asked with PANEL_TEST_KEEP=1.
  ((status != 0)) || [[ -n ${PANEL_TEST_KEEP:-} ]] || rm -rf "$PANEL_TEST_WORK"
  exit $status
fi

work=$PANEL_TEST_WORK
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && echo "screen at the failure: $work/failure.png" >&2
  for log in panel program; do echo "--- $log log" >&2; tail -n 20 "$work/$log.log" >&2 || true; done
  exit 1
}

# Polls `$@` until it succeeds; fails the test with `what` after the limit.
await() {
  local what=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

bus_call() { gdbus call --session "$@"; }

# --- What the user has: a list with ten favourites, files to open, a default application.
files=$work/files
mkdir -p "$files/morning" "$XDG_DATA_HOME/com.tovrandel.app" "$XDG_DATA_HOME/applications"
echo notes >"$files/notes.txt"
opened=$work/opened.log
: >"$opened"
cat >"$work/record.sh" <<RECORD
#!/bin/sh
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$opened"; done
RECORD
chmod +x "$work/record.sh"
cat >"$XDG_DATA_HOME/applications/recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$work/record.sh %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;text/plain;inode/directory;
NoDisplay=true
DESKTOP
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=recorder.desktop
x-scheme-handler/https=recorder.desktop
text/plain=recorder.desktop
inode/directory=recorder.desktop
MIME

record() {  # id name path favourite group member-ids
  printf '{"category": "", "id": "%s", "isFavorite": %s, "isGroup": %s, "isPinned": false, "linkIds": [%s], "name": "%s", "path": "%s"}' \
    "$1" "$4" "$5" "$6" "$2" "$3"
}
{
  echo '{"links": ['
  record g "朝のセット" "" true true '"m2", "m1", "m3"'
  for k in 1 2 3 4 5 6 7 8 9; do
    path="https://example.com/fav$k"
    [[ $k == 5 ]] && path=$files/notes.txt
    echo ","
    record "f$k" "fav $k" "$path" true false ""
  done
  echo ","; record m1 "member 1" "https://example.com/m1" false false ""
  echo ","; record m2 "member 2" "$files/morning" false false ""
  echo ","; record m3 "member 3" "https://example.com/m3" false false ""
  echo ","; record f10 "eleventh" "https://example.com/f10" true false ""
  echo ']}'
} >"$XDG_DATA_HOME/com.tovrandel.app/links.json"

# --- The panel.
start_xfce_panel() {
  local channel=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channel"
  # One panel at the bottom, 48 pixels high, holding only the notification area at 48 pixels.
  cat >"$channel/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="48"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="icon-size" type="int" value="48"/>
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
XML
  xfce4-panel --disable-wm-check >"$work/panel.log" 2>&1 &
  pids+=($!)
  panel_class=Xfce4-panel
}

# Under pipefail a `grep -q` that stops reading early fails its pipe: matches read whole outputs.
start_lxqt_panel() {
  mkdir -p "$XDG_CONFIG_HOME/lxqt"
  # One panel at the bottom, 48 pixels high, holding only the status notifier area.
  cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'CONF'
panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
panelSize=48
iconSize=48
lineCount=1
desktop=0
alignment=-1
width=100
width-percent=true

[statusnotifier]
type=statusnotifier
alignment=Left
CONF
  lxqt-panel >"$work/panel.log" 2>&1 &
  pids+=($!)
  panel_class=lxqt-panel
}

has_name() {
  [[ $(bus_call -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1") == *true* ]]
}

# What the panel asks of the program, for the log at the end.
dbus-monitor --session "interface='com.canonical.dbusmenu'" "interface='org.kde.StatusNotifierItem'" \
  "interface='org.kde.StatusNotifierWatcher'" "interface='org.freedesktop.DBus.Properties'" \
  >"$work/monitor.log" 2>&1 &
pids+=($!)

case "$panel" in
  xfce) start_xfce_panel ;;
  lxqt) start_lxqt_panel ;;
  *) echo "unknown panel $panel" >&2; exit 2 ;;
esac
await "the panel's status notifier watcher" has_name org.kde.StatusNotifierWatcher

# --- The program, and its icon in the panel.
"$program" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)
item=org.kde.StatusNotifierItem-$app-1
await "the program's tray item" has_name "$item"

# The page asks for the favourites a second after its first load.
menu_has_favourites() {
  [[ $(bus_call -d "$item" -o /MenuBar -m com.canonical.dbusmenu.GetLayout 0 'int32 -1' '["label"]') == *"fav 9"* ]]
}
await "the favourites in the menu" menu_has_favourites

# The shown top-level windows of the panel's class, menus included, as decimal ids.
panel_windows() {
  local id
  for id in $(xwininfo -root -children | grep -F "\"$panel_class\")" | awk '{print $1}'); do
    [[ $(xwininfo -id "$id") != *IsViewable* ]] || echo $((id))
  done
}
panel_window=$(panel_windows)
panel_window=${panel_window%%$'\n'*}
[[ -n $panel_window ]] || fail "no panel window"
eval "$(xdotool getwindowgeometry --shell "$panel_window")"
# The notification area is the panel's only plugin: the first square slot holds the icon.
icon_x=$((X + HEIGHT / 2)) icon_y=$((Y + HEIGHT / 2))
slot_colours() {
  import -window root -crop "${HEIGHT}x${HEIGHT}+$X+$Y" png:- 2>/dev/null | convert png:- -format %k info:
}
icon_drawn() { (($(slot_colours) > 20)); }
await "the icon drawn in the panel" icon_drawn
import -window root -crop "${HEIGHT}x${HEIGHT}+$X+$Y" "$work/icon.png"

# --- Close the window: it is hidden, the tray stays.
main_window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true)
main_window=${main_window%%$'\n'*}
[[ -n $main_window ]] || fail "no program window"
viewable() { [[ $(xwininfo -id "$main_window") == *IsViewable* ]]; }
hidden() { ! viewable; }
"$close_tool" "$main_window"
await "the window hidden" hidden

# Opens the icon's menu with a right click, picks the `n`th item by keys, waits for `lines`
# lines in the opened log in all.
# The shown top-level windows of at least 50 x 50 pixels; a menu is one that was not there before.
shown_windows() {
  local id
  for id in $(xwininfo -root -children | awk '/^ +0x/ {
      for (i = 2; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, g, /[x+-]/); if (g[1] >= 50 && g[2] >= 50) print $1; break }
    }'); do
    [[ $(xwininfo -id "$id") != *IsViewable* ]] || echo "$id"
  done
}
menu_shown() { [[ -n $(comm -13 <(sort <<<"$before_menu") <(shown_windows | sort)) ]]; }
menu_gone() { ! menu_shown; }
pick() {
  local n=$1
  before_menu=$(shown_windows)
  xdotool mousemove "$icon_x" "$icon_y" click 3
  await "the panel's menu" menu_shown
  import -window root "$work/menu-$n.png"
  local keys=()
  for ((i = 0; i < n; ++i)); do keys+=(Down); done
  xdotool key --delay 50 "${keys[@]}" Return
  await "the menu closed" menu_gone
}
opened_lines() { [[ $(wc -l <"$opened") -ge $1 ]]; }

# Items: メイン画面を表示, 朝のセット, fav 1 .. fav 9, 終了 (separators are skipped by the keys).
pick 5  # fav 3
await "fav 3 opened" opened_lines 1
pick 2  # 朝のセット: its members in the order of its ids
await "the group opened" opened_lines 4
pick 7  # fav 5, a file
await "fav 5 opened" opened_lines 5
expected="https://example.com/fav3
$files/morning
https://example.com/m1
https://example.com/m3
$files/notes.txt"
actual=$(sed -e 's|^file://||' "$opened")
[[ $actual == "$expected" ]] || fail "opened: $actual"

# --- A left click shows the hidden window.
xdotool mousemove "$icon_x" "$icon_y" click 1
await "the window shown by a left click" viewable

# --- 終了 ends the program with 0, the window shown or not.
pick 12
deadline=$((SECONDS + limit))
while kill -0 "$app" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the program did not end after 終了"
  sleep 0.1
done
code=0
wait "$app" || code=$?
((code == 0)) || fail "exit code $code after 終了"

# By caller; the test's own one-call connections (its waits on the menu) left out.
echo "calls the panel made:"
sed -nE 's/^method call .* sender=([^ ]*) -> .* interface=([^;]*); member=(.*)/\1 \2.\3/p' "$work/monitor.log" |
  awk '{ calls[$1] = calls[$1] "\n" $2; count[$1]++ } END { for (s in count) if (count[s] > 1) print substr(calls[s], 2) }' |
  sort | uniq -c
echo "1 passed, 0 failed"
