#!/usr/bin/env bash
# End-to-end clicks on the library column of the real program under a private Xvfb, checked in
# library.json after the save delay. Usage: scripts_column_view_e2e.sh <mirovane binary> [display] [shots folder]
set -euo pipefail

binary=$(realpath "$1")
display=${2:-:100}
shots=${3:-}
root=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config XDG_CACHE_HOME=$root/cache
export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb DISPLAY=$display
mkdir -p "$HOME" "$XDG_DATA_HOME/Mirovane" "$XDG_CONFIG_HOME/Mirovane" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
library=$XDG_DATA_HOME/Mirovane/library.json
echo '{"values": {"onboardingShownV1": {"bool": true}}}' >"$XDG_CONFIG_HOME/Mirovane/defaults.json"
python3 - "$library" <<'EOF'
import json, sys
words = "Guten Abend und willkommen zu unserer Sendung heute".split()
def text(n, chapters):
    body = " ".join(words[i % len(words)] for i in range(n))
    return "\n\n".join(["## " + c + "\n" + body for c in chapters]) if chapters else body
scripts = [
    {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "title": "Begrüßung", "text": text(154, ["Einstieg", "Hauptteil"])},
    {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3302", "title": "Grün denken", "text": text(44, [])},
    {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3303", "title": "", "text": "Ein Text ohne Titel über den Hauptbahnhof"},
    {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3304", "title": "Jahresbericht", "text": text(9900, ["Zahlen", "Ausblick", "Dank"])},
]
json.dump({"version": 1, "scripts": scripts, "selectedID": scripts[0]["id"], "settings": {}}, open(sys.argv[1], "w"))
EOF

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
"$binary" >"$root/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Mirovane$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no main window"; cat "$root/app.log"; exit 1; }
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1536 960
sleep 1

shot() { if [ -n "$shots" ]; then import -window root "$shots/$1.png"; fi; }
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }
# Waits out the 0.3 s save, then asks library.json.
saved() { sleep 0.6; python3 -c "import json,sys; l=json.load(open('$library')); sys.exit(0 if ($1) else 1)"; }
fail() { echo "FAIL: $1"; exit 1; }

# Places inside the column, found in a screenshot so that the main window's layout may move it:
# the white "+" symbols on the line x = 268 (new script, then new chapter) and the blue row of the
# selected first script on the line x = 30.
import -window root "$root/layout.png"
eval "$(convert "$root/layout.png" -crop 1x960+268+0 txt:- | python3 -c '
import re, sys
white = [int(m.group(1)) for m in (re.match(r"0,(\d+): \((\d+),(\d+),(\d+)", l) for l in sys.stdin) if m and min(map(int, m.group(2, 3, 4))) > 200]
groups = []
for y in white:
    if groups and y - groups[-1][-1] <= 2: groups[-1].append(y)
    else: groups.append([y])
print("plus_y=%d chapter_plus_y=%d" % (sum(groups[0]) // len(groups[0]), sum(groups[1]) // len(groups[1])))
')"
eval "$(convert "$root/layout.png" -crop 1x960+30+0 txt:- | python3 -c '
import re, sys
blue = [int(m.group(1)) for m in (re.match(r"0,(\d+): \((\d+),(\d+),(\d+)", l) for l in sys.stdin) if m and int(m.group(4)) > 150 and int(m.group(2)) < 60]
run = [blue[0]]
for y in blue[1:]:
    if y != run[-1] + 1: break
    run.append(y)
print("row0_top=%d row0_bottom=%d" % (run[0], run[-1]))
')"
plus_x=266 chapter_plus_x=266 ellipsis_x=261 search_x=150
search_y=$((plus_y + 37))
row_y() { echo $(((row0_top + row0_bottom) / 2 + 47 * $1)); }
echo "column: plus $plus_y, chapter plus $chapter_plus_y, first row $row0_top…$row0_bottom" >&2

shot column
# A narrowing search, then back to every script.
click $search_x $search_y
xdotool type --delay 120 "haupt"
sleep 0.4
shot search
xdotool key ctrl+a BackSpace
sleep 0.3

# "+" adds "Neuer Text" and starts editing.
click $plus_x $plus_y
saved "len(l['scripts']) == 5 and l['scripts'][-1]['title'] == 'Neuer Text' and l['selectedID'] == l['scripts'][-1]['id']" \
  || fail "+ did not add Neuer Text"
shot added
echo "ok: + adds Neuer Text and selects it"

# "Löschen …" from a row's menu, then "Abbrechen": the script stays and is selected.
second=3F2504E0-4F89-41D3-9A0C-0305E82C3302
click $ellipsis_x "$(row_y 1)"
shot menu
xdotool key Up Return
sleep 0.5
shot confirm
[ -n "$(xdotool search --name '^Diesen Text dauerhaft löschen\?$' | head -1 || true)" ] || fail "no confirmation"
xdotool key Escape
saved "len(l['scripts']) == 5 and l['selectedID'].upper() == '$second'" || fail "Abbrechen changed the library"
echo "ok: Abbrechen keeps the script"

# "Löschen …" again, then "Text löschen": the script is gone.
click $ellipsis_x "$(row_y 1)"
xdotool key Up Return
sleep 0.5
shot confirm_again
confirm=$(xdotool search --name '^Diesen Text dauerhaft löschen\?$' | head -1 || true)
[ -n "$confirm" ] || fail "no confirmation"
eval "$(xdotool getwindowgeometry --shell "$confirm")"
# "Text löschen" is the left one of the two buttons at the bottom right.
click $((X + WIDTH - 150)) $((Y + HEIGHT - 22))
saved "len(l['scripts']) == 4 and all(s['id'].upper() != '$second' for s in l['scripts'])" || fail "Text löschen did not delete"
echo "ok: Text löschen removes it"

# The chapter "+" with "Schluss" appends "## Schluss" to the selected script; a chapter row appears.
first=3F2504E0-4F89-41D3-9A0C-0305E82C3301
click 150 "$(row_y 0)"
click $chapter_plus_x $chapter_plus_y
sleep 0.4
shot chapter_dialog
xdotool type --delay 60 "Schluss"
xdotool key Return
saved "[s for s in l['scripts'] if s['id'].upper() == '$first'][0]['text'].endswith('## Schluss\\n')" \
  || fail "no chapter Schluss"
sleep 0.3
shot chapter_added
echo "ok: chapter Schluss appended"
