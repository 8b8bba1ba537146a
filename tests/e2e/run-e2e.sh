#!/usr/bin/env bash
# run-e2e.sh WIDTHxHEIGHT EXECUTABLE [ARGS...]
# Starts a private Xvfb display of that size, gives the run a fresh HOME and
# XDG_CONFIG_HOME, runs the executable against them and cleans up.
set -euo pipefail
screen="$1"
shift

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-dependencies.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kiro-e2e-XXXXXX")
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

# Xvfb picks a free display itself and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-

for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
group="${KIRO_E2E_GROUP:-${*: -1}}"
group="${group#--gtest_filter=}"

run_once() {
    rm -rf "$work/home"
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    "$@"
}

# The first run's failures as gtest printed them, and the screenshots taken.
summarise_failure() {
    local status="$1" log="$2"
    local how="exit status $status"
    [ "$status" -gt 128 ] && how="$how, signal $(kill -l $((status - 128)))"
    echo "e2e: ===== $group failed on its first run ($how) ====="
    awk '/: Failure$/ { show = 1 } /^\[|^e2e: / { show = 0 } show' "$log"
    grep '^\[  FAILED  \] .* ms)$' "$log" || true
    [ "$status" -gt 128 ] && grep '^\[ RUN      \]' "$log" | tail -n1 | sed 's/^\[ RUN      \]/e2e: the process ended during/'
    sed -n '/^e2e: the stacks at the crash:/,/^e2e: /p' "$log" | grep -E '^e2e: the stacks|^Thread |^#' || true
    grep '^e2e: screenshot ' "$log" || echo "e2e: no screenshot was taken"
    echo "e2e: ===== end of the first run's failures ====="
}

# Real input on a loaded machine can lose a race with the window's own
# timers, so a group that fails runs once more from a fresh HOME. The first
# failure is printed either way, and a group that passes only on the rerun
# says so on a line of its own, which scripts/run-tests.sh repeats at the end.
status=0
run_once "$@" 2>&1 | tee "$work/first-run.log" || status=$?
[ "$status" -eq 0 ] && exit 0

summarise_failure "$status" "$work/first-run.log"
echo "e2e: running $group once more from a fresh HOME"
if run_once "$@" 2>&1; then
    echo "e2e: FLAKY $group: failed on its first run (above), passed on the rerun"
    exit 0
fi
echo "e2e: $group failed on both runs"
exit 1
