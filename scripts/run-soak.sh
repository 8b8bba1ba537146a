#!/usr/bin/env bash
# Soak of the randomised input test: round after round, each with a new seed,
# until the given number of minutes is up. Each round is one run of
# e2e.RandomInput on a private Xvfb display: seeded random input at the
# plug-in's window while audio runs and the host automates. Stops at the
# first failing round and prints its seed; the round logs stay in build/soak/.
#
#   scripts/run-soak.sh 30                  30 minutes, the Release build (build/tests)
#   scripts/run-soak.sh --asan 30           the same with the plug-in and the host
#                                           built with AddressSanitizer (build/asan)
#   KIRO_RANDOM_STEPS=2000 scripts/run-soak.sh 60      longer rounds (default 1000 steps)
#
# A failing round is repeated with the seed it printed:
#   KIRO_RANDOM_SEED=<seed> KIRO_RANDOM_STEPS=<steps> ctest --test-dir build/tests -R '^e2e\.RandomInput$' --output-on-failure
# (for an --asan round: ctest --test-dir build/asan ...)
set -euo pipefail
cd "$(dirname "$0")/.."

asan=0
if [ "${1:-}" = "--asan" ]; then
    asan=1
    shift
fi
minutes="${1:?usage: scripts/run-soak.sh [--asan] MINUTES}"
steps="${KIRO_RANDOM_STEPS:-1000}"

if [ "$asan" = 1 ]; then
    build=build/asan
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIRO_BUILD_TESTS=ON -DKIRO_ASAN=ON
    # Leaks are checked too (a session ends with the window closed and the
    # plug-in unloaded); ASAN_OPTIONS given by the caller come last and win.
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:${ASAN_OPTIONS:-}"
else
    build=build/tests
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIRO_BUILD_TESTS=ON
fi
cmake --build "$build" --target KIRO_VST3 KiroEditorE2ETests --parallel "${KIRO_SOAK_JOBS:-$(nproc)}"
host=$(ls "$build"/tests/e2e/KiroEditorE2ETests_artefacts/*/KiroEditorE2ETests | head -n1)

logs="build/soak"
mkdir -p "$logs"
end=$(( $(date +%s) + minutes * 60 ))
rounds=0
total_steps=0
started=$(date +%s)

while [ "$(date +%s)" -lt "$end" ]; do
    seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 999999999 + 1 ))
    log="$logs/$(date +%Y%m%d-%H%M%S)-$([ "$asan" = 1 ] && echo asan || echo release)-$seed.log"
    round_start=$(date +%s)

    status=0
    KIRO_RANDOM_SEED="$seed" KIRO_RANDOM_STEPS="$steps" \
        tests/e2e/run-e2e.sh 1920x1080 "$host" --gtest_filter='RandomInput.*' >"$log" 2>&1 || status=$?

    seconds=$(( $(date +%s) - round_start ))
    # A round that failed once fails the soak, even if the runner's second try passed.
    if [ "$status" != 0 ] || grep -qE "random input: FAILED|ERROR: AddressSanitizer|runtime error:|LeakSanitizer" "$log"; then
        grep -E "random input|Sanitizer|SUMMARY" "$log" | head -40 || true
        echo "soak: round $((rounds + 1)) FAILED with seed $seed after ${seconds} s (log: $log)"
        exit 1
    fi

    rounds=$((rounds + 1))
    total_steps=$((total_steps + steps))
    echo "soak: round $rounds, seed $seed, $steps steps, ${seconds} s: passed"
done

echo "soak: $rounds rounds, $total_steps steps in $(( ($(date +%s) - started) / 60 )) min$([ "$asan" = 1 ] && echo ' with AddressSanitizer'): no failure"
