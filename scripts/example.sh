#!/usr/bin/env bash
# Installs what is missing, builds the library and runs the example program
# (DASHBOARD_JOBS parallel build jobs, default one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
dashboard_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${DASHBOARD_JOBS:-$(nproc)}" --target dashboard_example
./build/bin/dashboard_example
