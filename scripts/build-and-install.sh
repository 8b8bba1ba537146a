#!/usr/bin/env bash
# Builds KIRO.vst3 (Release) and installs it into ~/.vst3, where VST3 hosts look.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIRO_BUILD_TESTS=OFF
cmake --build build/release --target KIRO_VST3

bundle=build/release/KIRO_artefacts/Release/VST3/KIRO.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/KIRO.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/KIRO.vst3"
