#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS (default 10).
# The test command runs them briefly; a longer run (e.g. scripts/fuzz.sh 720) looks deeper.
# Inputs that crash are written to build-fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(net_decoder_fuzz bet_text_fuzz amount_fuzz)
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DLHC_BUILD_FUZZ=ON -DLHC_BUILD_GUI=OFF \
  -DLHC_BUILD_TESTS=OFF -DLHC_BUILD_BENCH=OFF > /dev/null
cmake --build "$BUILD_DIR" --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus="$BUILD_DIR/corpus/$t"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $t for ${seconds}s"
  "$BUILD_DIR/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD_DIR/crash-$t-" -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
done
