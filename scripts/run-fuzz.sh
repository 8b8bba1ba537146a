#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) in build/fuzz and runs each for a bounded time on a scratch copy
# of its seed corpus. Fails when any fuzzer reports a crash, a hang, a leak or
# a sanitizer error; the offending input is kept in build/fuzz/artifacts/.
# First it runs the engine's unit tests in the same build: the engine's wide
# form as clang compiles it, reference renders included, under both sanitizers.
#
#   scripts/run-fuzz.sh            every fuzzer, 60 s each
#   KIRO_FUZZ_SECONDS=10 scripts/run-fuzz.sh PresetLoaderFuzzer
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

seconds="${KIRO_FUZZ_SECONDS:-60}"
repo="$PWD"
build="$repo/build/fuzz"
artifacts="$build/artifacts"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKIRO_FUZZ=ON -DKIRO_BUILD_TESTS=ON
cmake --build "$build" --target KiroEngineTests KiroFuzzers --parallel "$(nproc)"

if [ "$#" -gt 0 ]; then
    fuzzers=("$@")
else
    fuzzers=()
    for source in tests/fuzz/*Fuzzer.cpp; do
        [ -e "$source" ] && fuzzers+=("$(basename "$source" .cpp)")
    done
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/engine"
HOME="$scratch/engine" XDG_CONFIG_HOME="$scratch/engine/.config" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/KiroEngineTests" --gtest_brief=1

failed=()
for fuzzer in "${fuzzers[@]}"; do
    name="${fuzzer%Fuzzer}"
    work="$scratch/$fuzzer"
    mkdir -p "$work/corpus" "$work/home" "$artifacts/$fuzzer"

    # The seed corpus is copied: libFuzzer adds the inputs it finds to the
    # folder it is given, and the repository must stay as it is.
    if [ -d "tests/fuzz/corpus/$name" ]; then
        cp -R "tests/fuzz/corpus/$name/." "$work/corpus/"
    fi

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/$fuzzer/")
    [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="$repo/tests/fuzz/$name.dict")

    echo "== $fuzzer: ${seconds}s"
    # Anything that touches the user's folders lands in a scratch HOME.
    if ! (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            "$build/$fuzzer" "${options[@]}" "$work/corpus"); then
        failed+=("$fuzzer")
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "Fuzzers failed: ${failed[*]} (inputs in $artifacts)" >&2
    exit 1
fi
echo "All fuzzers passed."
