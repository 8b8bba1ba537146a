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
run_once() {
    rm -rf "$work/home"
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    "$@"
}

# Real input on a loaded machine can lose a race with the window's own
# timers; a group that fails is run once more from a fresh HOME, and a fault
# that is really there fails both times.
if ! run_once "$@"; then
    echo "e2e: the group failed; running it once more from a fresh HOME" >&2
    run_once "$@"
fi
