#!/bin/bash
# Remakes the game's models from their Blender scripts in art/models/ and says which files
# changed. Needs Blender (Debian's blender 3.4 runs headless); the game, its tests and CI do
# not: the .glb files in content/models/ are committed.
#   scripts/build-models.sh [SCRIPT...]     e.g. scripts/build-models.sh robots props
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
art="$here/art/models"
models="$here/content/models"
command -v blender >/dev/null || { echo "build-models: blender is not installed (apt-get install blender)" >&2; exit 1; }

scripts=("$@")
if [ ${#scripts[@]} -eq 0 ]; then
    for f in "$art"/*.py; do
        name=$(basename "$f" .py)
        [ "$name" = kit ] || scripts+=("$name")
    done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "${scripts[@]}"; do
    [ -f "$art/$script.py" ] || { echo "build-models: no script art/models/$script.py" >&2; exit 1; }
    log="$work/$script.log"
    if ! blender -b --factory-startup -noaudio -P "$art/$script.py" -- "$work/out" >"$log" 2>&1 \
        || grep -q "^Traceback\|^Error:" "$log"; then
        echo "build-models: $script.py failed:" >&2
        grep -v "Draco mesh compression" "$log" | tail -n 25 >&2
        exit 1
    fi
done

mkdir -p "$models"
changed=0
for f in "$work"/out/*.glb; do
    name=$(basename "$f")
    if [ ! -f "$models/$name" ]; then
        echo "new       $name ($(stat -c %s "$f") bytes)"; changed=$((changed + 1))
    elif ! cmp -s "$f" "$models/$name"; then
        echo "changed   $name ($(stat -c %s "$models/$name") -> $(stat -c %s "$f") bytes)"
        changed=$((changed + 1))
    else
        echo "unchanged $name"
    fi
    cp "$f" "$models/$name"
done
echo "build-models: $changed file(s) new or changed; content/models/ holds $(du -sh "$models" | cut -f1)"
