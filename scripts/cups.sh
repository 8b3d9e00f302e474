# A private CUPS daemon for the printing tests: its own configuration, spool and port in a
# folder made here, never the machine's own CUPS. Sourced by scripts/test.sh.
# shellcheck shell=bash

KIOSK_CUPS_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Starts cupsd with two queues and exports CUPS_SERVER (and KIOSK_CUPS_DIR, KIOSK_CUPS_OUT):
#   kiosk-pdf    the cups-pdf driver, its output written to $KIOSK_CUPS_OUT/kiosk-pdf.out
#   kiosk-tace   a test printer with several input slots and duplex, output to kiosk-tace.out
# Sets KIOSK_CUPS_PID. Returns non-zero when cupsd is missing or does not come up.
kiosk_start_cups() {
  local cupsd
  cupsd="$(command -v cupsd || echo /usr/sbin/cupsd)"
  [ -x "$cupsd" ] || { echo "cupsd not found" >&2; return 1; }
  command -v lpadmin >/dev/null || { echo "lpadmin not found" >&2; return 1; }
  local dir
  dir="$(mktemp -d /tmp/kiosk-cups.XXXXXX)"
  chmod 755 "$dir"
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
  chmod 1777 "$dir/spool/tmp" "$dir/out"
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  cat >"$dir/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
  "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  KIOSK_CUPS_PID=$!
  local i
  for i in $(seq 1 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$KIOSK_CUPS_PID" 2>/dev/null || break
    sleep 0.2
  done
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "cupsd did not start (see $dir/log)" >&2
    kiosk_stop_cups
    return 1
  fi
  export CUPS_SERVER="127.0.0.1:$port"
  export KIOSK_CUPS_DIR="$dir"
  export KIOSK_CUPS_OUT="$dir/out"
  lpadmin -h "$CUPS_SERVER" -p kiosk-pdf -E -v "file://$dir/out/kiosk-pdf.out" \
    -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -D "Drukarka PDF" &&
    lpadmin -h "$CUPS_SERVER" -p kiosk-tace -E -v "file://$dir/out/kiosk-tace.out" \
      -P "$KIOSK_CUPS_HERE/kiosk-tace.ppd" -D "Drukarka testowa" &&
    lpadmin -h "$CUPS_SERVER" -d kiosk-pdf || { echo "lpadmin failed" >&2; kiosk_stop_cups; return 1; }
}

# Stops only the cupsd started above, by its process id, and removes its folder.
kiosk_stop_cups() {
  if [ -n "${KIOSK_CUPS_PID:-}" ]; then
    kill "$KIOSK_CUPS_PID" 2>/dev/null || true
    wait "$KIOSK_CUPS_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
      kill -0 "$KIOSK_CUPS_PID" 2>/dev/null || break
      sleep 0.1
    done
    KIOSK_CUPS_PID=""
  fi
  if [ -n "${KIOSK_CUPS_DIR:-}" ] && [ -d "$KIOSK_CUPS_DIR" ]; then
    rm -rf "$KIOSK_CUPS_DIR"
  fi
}
