#!/usr/bin/env bash
# Builds the concurrency tests with ThreadSanitizer in build/tsan and runs
# them. Fails on the first data race, lock-order inversion or other report.
# The build takes the portable form of the engine's lanes (no SSE, no wide
# form), so the engine's unit tests run there first: that form against the
# reference renders. The lanes' form changes no memory the threads share.
#
#   scripts/run-tsan.sh                  every concurrency test
#   scripts/run-tsan.sh --gtest_filter=SlotConcurrency.*
# KIRO_JOBS caps the build's parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

build=build/tsan

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKIRO_TSAN=ON -DKIRO_PORTABLE_LANES=ON -DKIRO_BUILD_TESTS=ON
cmake --build "$build" --target KiroEngineTests KiroConcurrencyTests --parallel "${KIRO_JOBS:-$(nproc)}"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# The processor writes its preset folders below XDG_CONFIG_HOME or HOME; keep
# them out of the user's. halt_on_error turns the first report into a failing exit code.
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"

"$build/KiroEngineTests" --gtest_brief=1
"$build/KiroConcurrencyTests" "$@"
