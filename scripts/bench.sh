#!/usr/bin/env bash
# Builds the benchmarks (optimised) and runs them against a fresh resort database on the
# Firebird server at 127.0.0.1:3050, which it starts when none runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

kiosk_install_packages
build="${KIOSK_BENCH_BUILD_DIR:-$KIOSK_ROOT/build-bench}"
kiosk_build "$build" -DCMAKE_BUILD_TYPE=Release -DKIOSK_TESTS=OFF -DKIOSK_BENCH=ON
export KIOSK_FB_SERVER_DIR="${KIOSK_FB_SERVER_DIR:-/var/tmp/kiosk-fb}"
kiosk_start_firebird_server
trap kiosk_stop_firebird_server EXIT
db="$KIOSK_FB_SERVER_DIR/bench.fdb"
bash "$KIOSK_ROOT/db/build.sh" "$db"
# The server opens it: its group may read and write, nobody else.
chmod 660 "$db"
chgrp firebird "$db" 2>/dev/null || true
"$build/bench/fetch_bench" "127.0.0.1/3050:$db" "127.0.0.1/3050:$db"
# Card to the first painted frame of the real screen, against the same database work alone:
# min, median and max of each, and their ratios next to the goals. The treatment-room
# station's patient and employee cards here, the work-time clock station's card (rcp_bench)
# after the benchmarks that need the demo data as built; every station's card benchmark is
# built on bench/pomiar_karty.
"$build/bench/karta_bench" "127.0.0.1/3050:$db"
"$build/bench/grid_bench" "127.0.0.1/3050:$db"
"$build/bench/potwierdzenia_bench" "127.0.0.1/3050:$db"
"$build/bench/rcp_bench" "127.0.0.1/3050:$db"
"$build/bench/sprzedaz_bench" "127.0.0.1/3050:$db"
"$build/bench/stolowka_bench" "127.0.0.1/3050:$db"
"$build/bench/pdf_bench"
"$build/bench/podglad_bench"
"$build/bench/polecenia_bench" "127.0.0.1/3050:$db"
# The picture configuration download, under FTP servers of its own.
bash "$KIOSK_ROOT/scripts/ftp.sh" "$build/bench/obrazy_ftp_bench"
