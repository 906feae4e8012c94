#!/usr/bin/env bash
# A long run of random gestures on the headless drawing window, and of gestures mixed
# with the Edit menu's commands, font changes and saving and reopening in the headless
# editor started on each of its files (hostile ones among them), under the address and
# undefined-behaviour sanitizers: every seed from the first to the last gets its own
# diagram and the given number of gestures or steps. SHARDS=N spreads the runs of a seed
# (two on the drawing window, one per starting file in the editor) over N processes each.
#   scripts/soak.sh [gestures per seed (20000)] [first seed (1)] [last seed (first)] [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
GESTURES=${1:-20000}
FIRST=${2:-1}
LAST=${3:-$FIRST}
BUILD=${4:-build-soak}
SHARDS=${SHARDS:-1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target view_tests app_tests -j "${JOBS:-4}"

for seed in $(seq "$FIRST" "$LAST"); do
  echo "soak: seed $seed, $GESTURES gestures"
  pids=()
  for run in "view/view_tests SoakRun.*" "app/app_tests StartFiles/CommandSoakRun.*"; do
    read -r tests filter <<<"$run"
    for shard in $(seq 0 $((SHARDS - 1))); do
      TESSALY_SOAK_SEED=$seed TESSALY_SOAK_GESTURES=$GESTURES GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$shard \
        "$BUILD/tests/$tests" --gtest_filter="$filter" --gtest_brief=1 &
      pids+=($!)
    done
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || { echo "soak: seed $seed broke the diagram" >&2; exit 1; }
done
echo "soak: every seed kept the diagram sound"
