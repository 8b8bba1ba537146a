#!/usr/bin/env bash
# Builds and runs every test: unit tests, the VST3 host test on the freshly
# built bundle, and the sanitizer and fuzz runs. Safe on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

jobs=$(nproc)
build=build/tests

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIRO_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

# UI tests need a display: a private Xvfb for this run.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
