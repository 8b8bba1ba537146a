#!/usr/bin/env bash
# Builds and runs every test on a fresh machine, after checking that every
# include points down the layers (scripts/check-layering.sh):
#   1. the concurrency tests under ThreadSanitizer (build/tsan), after the
#      engine's tests in the portable form of its lanes there,
#   2. the engine's tests, then the fuzzers for a bounded time, with clang
#      under AddressSanitizer (build/fuzz),
#   3. the unit tests and the VST3 host test on the freshly built bundle
#      (build/tests), with CTest under a private Xvfb display.
# The CTest summary comes last.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/check-layering.sh
scripts/install-dependencies.sh

jobs=$(nproc)
build=build/tests

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIRO_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

scripts/run-tsan.sh
KIRO_FUZZ_SECONDS="${KIRO_FUZZ_SECONDS:-60}" scripts/run-fuzz.sh

status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 || status=$?

# An end-to-end group that passed only on its rerun passes, but is named here;
# its first failure is in the CTest log.
if grep -h '^e2e: FLAKY' "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
    echo "(first failures and screenshot paths: $build/Testing/Temporary/LastTest.log)"
fi
exit "$status"
