#!/usr/bin/env bash
# Installs what the tests need, builds with the sanitizers and runs the whole suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/ftp.sh"

kiosk_install_packages
build="${KIOSK_TEST_BUILD_DIR:-$KIOSK_ROOT/build-test}"
kiosk_build "$build" -DCMAKE_BUILD_TYPE=Debug -DKIOSK_SANITIZE=ON -DKIOSK_WERROR=ON

export KIOSK_FB_SERVER_DIR="${KIOSK_FB_SERVER_DIR:-/var/tmp/kiosk-fb}"
if kiosk_start_firebird_server; then
  export KIOSK_FB_SERVER=1
  # Only a server this script started may be stopped and restarted by a test.
  [ "$KIOSK_SERVER_STARTED" = 1 ] && export KIOSK_FB_SERVER_RESTARTABLE=1
else
  echo "Tests over the Firebird server will be skipped" >&2
fi
# A private CUPS daemon with the test printers (scripts/cups.sh).
source "$KIOSK_ROOT/scripts/cups.sh"
kiosk_start_cups || echo "Tests through CUPS will be skipped" >&2
# FTP servers for the picture configuration transfer (vsftpd on free loopback ports).
if ! kiosk_start_ftp_servers; then
  echo "Tests over FTP will be skipped" >&2
fi
trap 'kiosk_stop_ftp_servers; kiosk_stop_cups; kiosk_stop_firebird_server' EXIT

# Leaks are checked; only the Firebird client library's process-wide caches are suppressed.
# The sanitizer's own __tls_get_addr hook misreads the dynamic TLS of libraries loaded at
# run time (image and multimedia plug-ins) on this glibc, which crashes the leak scan.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$KIOSK_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# Bounded fuzzing of the frame decoder and the card codes (a separate clang build).
bash "$KIOSK_ROOT/scripts/fuzz.sh"

ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600
