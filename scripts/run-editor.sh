#!/usr/bin/env bash
# Installs what is missing, builds Tessaly and starts the editor (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BENCH=OFF >/dev/null
cmake --build build --target tessaly
exec ./build/app/tessaly "$@"
