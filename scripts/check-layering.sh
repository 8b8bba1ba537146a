#!/usr/bin/env bash
# Fails when a source file includes one of ours from a layer above its own.
# Layers, lowest first:
#   parameters  <  engine  <  core  <  ui  <  editor
# bench/, like tests/, sits on top: it times the engine and the editor.
# Framework and standard headers, and generated ones (BinaryData.h), are not ours.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layer of a path inside the repository, or nothing when it is not ours.
layer_of()
{
    case "$1" in
        parameters/*)      echo 0 ;;
        engine/*)          echo 1 ;;
        core/*)            echo 2 ;;
        ui/*)              echo 3 ;;
        editor/*)          echo 4 ;;
        *)                 echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    own=$(layer_of "$file")
    dir=$(dirname "$file")
    while IFS= read -r included; do
        # Includes are written from the repository root; a bare name is a
        # neighbour in the same folder.
        if [ -e "$included" ]; then
            target="$included"
        elif [ -e "$dir/$included" ]; then
            target="$dir/$included"
        else
            continue
        fi
        theirs=$(layer_of "$target")
        if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
            echo "$file includes $target, a layer above its own" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find parameters core engine ui editor -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$status" -ne 0 ]; then
    echo "Includes must point down: parameters < engine < core < ui < editor." >&2
fi
exit "$status"
