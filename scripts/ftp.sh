# FTP servers on loopback for the tests: three vsftpd instances on free ports, one plain,
# one with explicit TLS, one with implicit TLS (standing for port 990), all serving one
# temporary root whose "pub" folder anonymous users may write. The certificate is made
# here, signed by a CA of its own. Only the processes started here are stopped, by pid.
#
#   source scripts/ftp.sh; kiosk_start_ftp_servers; ...; kiosk_stop_ftp_servers
#   bash scripts/ftp.sh <command...>     runs the command with the servers up
#
# Exports: KIOSK_FTP_PORT, KIOSK_FTPES_PORT, KIOSK_FTPS_PORT, KIOSK_FTP_ROOT (the served
# folder on disk), KIOSK_FTP_CA (the CA that signed the servers' certificate).
# shellcheck shell=bash

kiosk_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# kiosk_vsftpd_conf <name> <port> <ssl: none|explicit|implicit>
kiosk_vsftpd_conf() {
  local name="$1" port="$2" ssl="$3" dir="$KIOSK_FTP_DIR"
  {
    echo "listen=YES"
    echo "listen_ipv6=NO"
    echo "listen_address=127.0.0.1"
    echo "listen_port=$port"
    echo "background=NO"
    echo "anonymous_enable=YES"
    echo "local_enable=NO"
    echo "anon_root=$dir/root"
    echo "write_enable=YES"
    echo "anon_upload_enable=YES"
    echo "anon_mkdir_write_enable=YES"
    echo "anon_other_write_enable=YES"
    echo "anon_umask=022"
    echo "ftp_username=ftp"
    echo "pasv_enable=YES"
    echo "pasv_address=127.0.0.1"
    echo "connect_from_port_20=NO"
    echo "secure_chroot_dir=$dir/empty"
    echo "seccomp_sandbox=NO"
    echo "xferlog_enable=NO"
    echo "dual_log_enable=NO"
    echo "vsftpd_log_file=$dir/$name.log"
    echo "max_per_ip=0"
    echo "max_clients=0"
    if [ "$ssl" = none ]; then
      echo "ssl_enable=NO"
    else
      echo "ssl_enable=YES"
      echo "allow_anon_ssl=YES"
      echo "force_anon_logins_ssl=NO"
      echo "force_anon_data_ssl=NO"
      # libcurl does not resume the control connection's TLS session on the data
      # connection under TLS 1.3; vsftpd would refuse the transfer otherwise.
      echo "require_ssl_reuse=NO"
      echo "ssl_tlsv1=NO"
      echo "ssl_sslv2=NO"
      echo "ssl_sslv3=NO"
      echo "rsa_cert_file=$dir/server.pem"
      echo "rsa_private_key_file=$dir/server.key"
      if [ "$ssl" = implicit ]; then echo "implicit_ssl=YES"; fi
    fi
  } >"$dir/$name.conf"
}

kiosk_start_ftp_servers() {
  KIOSK_FTP_PIDS=()
  command -v vsftpd >/dev/null || [ -x /usr/sbin/vsftpd ] || { echo "vsftpd not installed" >&2; return 1; }
  id ftp >/dev/null 2>&1 || { echo "vsftpd needs the system user ftp" >&2; return 1; }
  KIOSK_FTP_DIR="$(mktemp -d /tmp/kiosk-ftp.XXXXXX)"
  chmod 755 "$KIOSK_FTP_DIR"
  mkdir -p "$KIOSK_FTP_DIR/root/pub" "$KIOSK_FTP_DIR/empty"
  chmod 555 "$KIOSK_FTP_DIR/root" "$KIOSK_FTP_DIR/empty"
  chown ftp "$KIOSK_FTP_DIR/root/pub"
  chmod 777 "$KIOSK_FTP_DIR/root/pub"
  (
    cd "$KIOSK_FTP_DIR" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=kiosk test CA" \
      -keyout ca.key -out ca.pem >/dev/null 2>&1 &&
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr >/dev/null 2>&1 &&
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >ext.cnf &&
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
      -extfile ext.cnf -out server.pem >/dev/null 2>&1
  ) || { echo "could not make the test certificate" >&2; return 1; }
  local vs
  vs="$(command -v vsftpd || echo /usr/sbin/vsftpd)"
  KIOSK_FTP_PORT="$(kiosk_free_port)"
  KIOSK_FTPES_PORT="$(kiosk_free_port)"
  KIOSK_FTPS_PORT="$(kiosk_free_port)"
  kiosk_vsftpd_conf plain "$KIOSK_FTP_PORT" none
  kiosk_vsftpd_conf explicit "$KIOSK_FTPES_PORT" explicit
  kiosk_vsftpd_conf implicit "$KIOSK_FTPS_PORT" implicit
  local n
  for n in plain explicit implicit; do
    "$vs" "$KIOSK_FTP_DIR/$n.conf" >"$KIOSK_FTP_DIR/$n.out" 2>&1 &
    KIOSK_FTP_PIDS+=("$!")
  done
  local p i
  for p in "$KIOSK_FTP_PORT" "$KIOSK_FTPES_PORT" "$KIOSK_FTPS_PORT"; do
    for i in $(seq 1 50); do
      (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && break
      sleep 0.1
    done
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "vsftpd on $p did not start" >&2; cat "$KIOSK_FTP_DIR"/*.out >&2; kiosk_stop_ftp_servers; return 1; }
  done
  export KIOSK_FTP_PORT KIOSK_FTPES_PORT KIOSK_FTPS_PORT
  export KIOSK_FTP_ROOT="$KIOSK_FTP_DIR/root"
  export KIOSK_FTP_CA="$KIOSK_FTP_DIR/ca.pem"
}

kiosk_stop_ftp_servers() {
  local p
  for p in "${KIOSK_FTP_PIDS[@]:-}"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  KIOSK_FTP_PIDS=()
  [ -n "${KIOSK_FTP_DIR:-}" ] && [ -d "$KIOSK_FTP_DIR" ] && rm -rf "$KIOSK_FTP_DIR"
  KIOSK_FTP_DIR=""
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  kiosk_start_ftp_servers
  trap kiosk_stop_ftp_servers EXIT
  "$@"
fi
