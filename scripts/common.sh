# Shared by the README's commands: Debian packages and the build.
# shellcheck shell=bash

KIOSK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

KIOSK_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev libqt6sql6-ibase
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libssl-dev zlib1g-dev libcurl4-openssl-dev libcrypt-dev libhunspell-dev hunspell-pl
  clang libclang-rt-14-dev socat vsftpd x11vnc
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth dbus fonts-dejavu-core fonts-liberation2 locales-all
  openssl qpdf poppler-utils xdg-utils
  cups-daemon cups-client cups-bsd printer-driver-cups-pdf libcups2-dev qt6-multimedia-dev python3
  xdotool x11-apps imagemagick libxcb1-dev
)

# Installs whatever of the list is missing (as root, or through sudo).
kiosk_install_packages() {
  local missing=()
  local p
  for p in "${KIOSK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# kiosk_build <build dir> [cmake options...]
kiosk_build() {
  local dir="$1"
  shift
  cmake -S "$KIOSK_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# The database account the program carries (enciphered) in its connection settings.
KIOSK_DB_USER="KIOSK"
KIOSK_DB_PASSWORD="Kiosk.2006"

# Starts the Firebird server on 127.0.0.1:3050 unless one already listens there, and makes
# sure the program's account exists on it. Sets KIOSK_SERVER_STARTED=1 when it started one;
# that server's output goes to a folder made for this run, and its process id is kept in
# $KIOSK_SERVER_PID_FILE (a test that restarts the server writes the new id there).
kiosk_start_firebird_server() {
  KIOSK_SERVER_STARTED=0
  if ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    [ -x /usr/sbin/firebird ] || { echo "Firebird server program not found" >&2; return 1; }
    [ "$(id -u)" -eq 0 ] || { echo "Starting the Firebird server needs root" >&2; return 1; }
    KIOSK_SERVER_RUN_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kiosk-firebird.XXXXXX")"
    export KIOSK_SERVER_PID_FILE="$KIOSK_SERVER_RUN_DIR/firebird.pid"
    /usr/sbin/firebird </dev/null >"$KIOSK_SERVER_RUN_DIR/firebird.log" 2>&1 &
    KIOSK_SERVER_PID=$!
    echo "$KIOSK_SERVER_PID" >"$KIOSK_SERVER_PID_FILE"
    KIOSK_SERVER_STARTED=1
    local i
    for i in $(seq 1 50); do
      (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
      sleep 0.2
    done
  fi
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null || { echo "Firebird server did not start" >&2; return 1; }
  local pw
  pw="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null)"
  local dir="${KIOSK_FB_SERVER_DIR:-/var/tmp/kiosk-fb}"
  mkdir -p "$dir"
  chmod 1777 "$dir"
  rm -f "$dir/konta.fdb"
  printf "create database '127.0.0.1/3050:%s/konta.fdb' user 'SYSDBA' password '%s';\ncreate or alter user %s password '%s';\ncommit;\ndrop database;\n" \
    "$dir" "$pw" "$KIOSK_DB_USER" "$KIOSK_DB_PASSWORD" | isql-fb -q >/dev/null
}

# Stops the server kiosk_start_firebird_server started, by the process id it recorded, and
# nothing else: no other Firebird on the machine, and no process that took over a stale id.
kiosk_stop_firebird_server() {
  [ "${KIOSK_SERVER_STARTED:-0}" = 1 ] || return 0
  local pid i
  pid="$(cat "${KIOSK_SERVER_PID_FILE:-}" 2>/dev/null || true)"
  if [[ "$pid" =~ ^[0-9]+$ ]] &&
     [ "$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -n 1)" = /usr/sbin/firebird ]; then
    kill "$pid" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
  fi
  wait "${KIOSK_SERVER_PID:-}" 2>/dev/null || true
  [ -n "${KIOSK_SERVER_RUN_DIR:-}" ] && rm -rf "$KIOSK_SERVER_RUN_DIR"
  KIOSK_SERVER_STARTED=0
}
