#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each one
# for a bounded time (KIOSK_FUZZ_SECONDS, default 30) from an empty corpus, all at once.
# Exits non-zero when a target finds a crash or a failed check.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="${KIOSK_FUZZ_BUILD_DIR:-$KIOSK_ROOT/build-fuzz}"
seconds="${KIOSK_FUZZ_SECONDS:-30}"
targets=(fuzz_ramki fuzz_kody fuzz_minihtml fuzz_polecenia fuzz_obrazy)

CC=clang CXX=clang++ cmake -S "$KIOSK_ROOT" -B "$build" -G Ninja -DKIOSK_BENCH=OFF -DKIOSK_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
out="$build/fuzz-runs"
rm -rf "$out"
mkdir -p "$out"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t-corpus"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=512 -artifact_prefix="$out/$t-" \
    "$out/$t-corpus" >"$out/$t.log" 2>&1 &
  pids+=("$!")
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E '^Done [0-9]+ runs' "$out/$t.log" || echo 'done')"
  else
    status=1
    echo "$t: FAILED (log: $out/$t.log)" >&2
    tail -n 40 "$out/$t.log" >&2
  fi
done
exit "$status"
