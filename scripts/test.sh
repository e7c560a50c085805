#!/usr/bin/env bash
# Installs what is missing, builds everything with GCC and runs all tests,
# then builds with clang and runs all tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer (with the libFuzzer target), and builds the
# targets of the tests that start threads (label threads) and runs those
# under ThreadSanitizer (skip both with DASHBOARD_SKIP_SANITIZERS=1).
# DASHBOARD_JOBS sets the number of parallel build and test jobs (default: one
# per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
dashboard_install_missing

jobs=${DASHBOARD_JOBS:-$(nproc)}
CC=gcc CXX=g++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

if [ "${DASHBOARD_SKIP_SANITIZERS:-0}" != 1 ]; then
    CC=clang-16 CXX=clang++-16 cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DDASHBOARD_SANITIZE=ON -DDASHBOARD_WERROR=ON -DDASHBOARD_BUILD_BENCHMARKS=OFF
    cmake --build build-sanitize -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize -j "$jobs" --output-on-failure

    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_TSAN=ON \
        -DDASHBOARD_BUILD_BENCHMARKS=OFF -DDASHBOARD_BUILD_EXAMPLES=OFF
    cmake --build build-tsan -j "$jobs" --target threaded_tests
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L threads -j "$jobs" --output-on-failure
fi
