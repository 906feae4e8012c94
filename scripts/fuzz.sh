#!/usr/bin/env bash
# Fuzzes for SECONDS in all (default 30), shared evenly, three libFuzzer targets built
# with clang and the address and undefined-behaviour sanitizers into build-fuzz/:
#   fuzz_records      the reader and the record loaders;
#   fuzz_document     a file opened, saved and reopened, pasted, every blob moved and
#                     deleted, the text table built and the diagram drawn at a few zooms;
#   fuzz_list_import  a list read, laid out and made into a diagram.
# Each keeps its corpus in fuzz-out/<target>/corpus, seeded from fuzz/seeds (the hostile
# files come from fuzz/make_seeds.py). With WORKERS above 1 each target runs that many
# worker processes side by side for its whole share of the time, going on past findings.
# Exits non-zero on a finding; the input that caused it is left in fuzz-out/<target>/crashes/.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-30}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_records fuzz_document fuzz_list_import)
BUILD=${TESSALY_FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
WORKERS=${WORKERS:-1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSALY_FUZZ=ON -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]}" -j "$JOBS"

SHARE=$((SECONDS_TO_RUN / ${#TARGETS[@]}))
[ "$SHARE" -gt 0 ] || SHARE=1
for target in "${TARGETS[@]}"; do
  out="fuzz-out/$target"
  mkdir -p "$out/corpus" "$out/crashes"
  # Whole diagrams are edited and drawn at four zooms: shorter inputs keep each run quick.
  case "$target" in
    fuzz_document) limits=(-max_len=8192 -timeout=30) ;;
    *) limits=(-max_len=65536 -timeout=10) ;;
  esac
  # Lists start from lists, with their own words.
  seeds=fuzz/seeds dict=fuzz/records.dict
  [ "$target" = fuzz_list_import ] && seeds=fuzz/list_seeds dict=fuzz/lists.dict
  parallel=()
  [ "$WORKERS" -le 1 ] || parallel=(-fork="$WORKERS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  echo "fuzz: $target for ${SHARE}s"
  (cd "$out" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$OLDPWD/tests/lsan.supp" \
    "$OLDPWD/$BUILD/fuzz/$target" -max_total_time="$SHARE" "${limits[@]}" -rss_limit_mb=2048 \
    -dict="$OLDPWD/$dict" -print_final_stats=1 -artifact_prefix=crashes/ "${parallel[@]}" \
    corpus "$OLDPWD/$seeds")
  if compgen -G "$out/crashes/crash-*" >/dev/null || compgen -G "$out/crashes/leak-*" >/dev/null ||
    compgen -G "$out/crashes/timeout-*" >/dev/null || compgen -G "$out/crashes/oom-*" >/dev/null; then
    echo "fuzz: $target found inputs that break it, in $out/crashes/" >&2
    exit 1
  fi
done
