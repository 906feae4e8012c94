#!/usr/bin/env bash
# Fuzzes the diagram reader and the record loaders for SECONDS (default 30): builds
# the libFuzzer target with clang and the address and undefined-behaviour sanitizers
# into build-fuzz/ and runs it on a corpus kept in fuzz-out/. Exits non-zero on a
# finding; the input that caused it is left in fuzz-out/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-30}
BUILD=${TESSALY_FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSALY_FUZZ=ON -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_records -j "$JOBS"

mkdir -p fuzz-out/corpus fuzz-out/crashes
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$BUILD/fuzz/fuzz_records" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -dict=fuzz/records.dict -print_final_stats=1 -artifact_prefix=fuzz-out/crashes/ \
  fuzz-out/corpus fuzz/seeds
