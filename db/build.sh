#!/usr/bin/env bash
# Builds the resort database from the SQL files of this folder with the embedded engine.
# Usage: build.sh OUT.fdb
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUT.fdb" >&2
  exit 2
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$1"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
isql="${ISQL:-isql-fb}"
command -v "$isql" >/dev/null || { echo "build.sh: $isql not found" >&2; exit 2; }

mkdir -p "$(dirname "$out")"
rm -f "$out"
# Build into a temporary file so a failed build never leaves a half-made database behind.
tmp="$out.building.$$"
rm -f "$tmp"
trap 'rm -f "$tmp"' EXIT

# -bail makes isql exit non-zero at the first failed statement.
printf "create database '%s' user 'KIOSK' page_size 16384 default character set WIN1250;\n" "$tmp" \
  | "$isql" -q -bail -ch UTF8 >/dev/null

shopt -s nullglob
for f in "$here"/[0-9][0-9]_*.sql; do
  if ! "$isql" -q -bail -ch UTF8 -user KIOSK "$tmp" -i "$f" >/dev/null; then
    echo "build.sh: error in $(basename "$f")" >&2
    exit 1
  fi
done

# Smoke test: the program's own statements run on the demo data and give the expected answers.
if [ -f "$here/statements_check.sql" ]; then
  if ! "$isql" -q -bail -ch UTF8 -user KIOSK "$tmp" -i "$here/statements_check.sql" >/dev/null; then
    echo "build.sh: statements_check.sql failed" >&2
    exit 1
  fi
fi

# The owner's only: through the embedded engine anyone who can open the file reads the
# patients and changes rows. A copy that a server must open is given to the server's group.
chmod 0600 "$tmp"
mv "$tmp" "$out"
trap - EXIT
