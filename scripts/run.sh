#!/usr/bin/env bash
# Installs, builds and starts the terminal. Without a configured server it runs on an
# embedded demo database made from db/ on first start (and again each new day, since the
# demo's stays and shifts are dated from the day it was made, or after db/ changed).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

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

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
echo "No display found: starting the terminal under Xvfb (virtual screen 1280x1024)."
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
