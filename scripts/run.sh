#!/usr/bin/env bash
# Installs, builds and starts the terminal. Without a configured server it runs on an
# embedded demo database made from db/ on first start (and again each new day, since the
# demo's stays and shifts are dated from the day it was made, or after db/ changed).
#
# Options choose the station as the settings dialog would, stored in the settings file:
#   --mode Z|S|B|W|R   treatment room, canteen, pool, gate, work-time clock
#   --gate C           the gate's number (mode W)
#   --group N          the treatment group (mode Z)
#   --clock N          the work-time clock's ID (mode R)
#   --port DEVICE      the serial card reader, e.g. /dev/pts/3; "" for none
#   --speed N          its speed (4800, 9600, 19200, 115200)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

settings=()
while [ $# -gt 0 ]; do
  case "$1" in
    --mode) settings+=("TrybPracy=${2:?--mode needs a letter}"); shift 2 ;;
    --gate) settings+=("Brama=${2:?--gate needs a value}"); shift 2 ;;
    --group) settings+=("Grupa=${2:?--group needs a number}"); shift 2 ;;
    --clock) settings+=("ZegarRCP=${2:?--clock needs a number}"); shift 2 ;;
    --port) settings+=("Program\\PortSzeregowyCzytnikaRFID=${2?--port needs a device}"); shift 2 ;;
    --speed) settings+=("Program\\PredkoscPortuCzytnikaRFID=${2:?--speed needs a number}"); shift 2 ;;
    -h|--help) sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done

kiosk_install_packages
build="${KIOSK_BUILD_DIR:-$KIOSK_ROOT/build}"
kiosk_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIOSK_TESTS=OFF -DKIOSK_BENCH=OFF
program="$build/src/ValmorentaKiosk"
ini="$build/src/ValmorentaKiosk.ini"

if ! grep -qi '^SerwerBaza=' "$ini" 2>/dev/null || grep -qi '^; demo' "$ini"; then
  demo_dir="${XDG_DATA_HOME:-$HOME/.local/share}/lumera_pl/demo"
  demo="$demo_dir/kurort.fdb"
  # Made again each new day and whenever the database's definition changed.
  if [ ! -f "$demo" ] || [ "$(date -r "$demo" +%F)" != "$(date +%F)" ] ||
     [ -n "$(find "$KIOSK_ROOT/db" -name '*.sql' -newer "$demo" -print -quit)" ]; then
    echo "Creating the demo resort database: $demo"
    bash "$KIOSK_ROOT/db/build.sh" "$demo"
  fi
  printf '; demo database made by scripts/run.sh; replace SerwerBaza to use a real server\n[Polaczenie]\nSerwerBaza=%s\n' "$demo" > "$ini"
fi
echo "Database: $(grep -i '^SerwerBaza=' "$ini" | cut -d= -f2-)"

tool="$build/src/kiosk-settings"
# The demo's treatments, queue, notes and call-ups are planned for treatment group 1.
if grep -qi '^; demo' "$ini" && ! "$tool" | grep -q '^Grupa='; then
  settings=("Grupa=1" "${settings[@]}")
fi
# The demo's canteen station serves the dining room of building 1.
if grep -qi '^; demo' "$ini" && ! "$tool" | grep -q '^Stolowka='; then
  settings=("Stolowka=1" "${settings[@]}")
fi
if [ ${#settings[@]} -gt 0 ]; then
  "$tool" "${settings[@]}" >/dev/null
fi
echo "Station: $("$tool" | grep -E '^(TrybPracy|Brama|Grupa|ZegarRCP|Stolowka|Program\\Port)' | tr '\n' ' ')"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
echo "No display found: starting the terminal under Xvfb (virtual screen 1280x1024)."
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
