#!/bin/sh
# The busy fight's frame rate in the browser page beside the native window's, both drawn in
# software at 1280 x 720 (the page in headless Chromium with SwiftShader, the window under
# Xvfb with Mesa's llvmpipe), run alternately so that both see the same machine.
#   bench/web/fight_vs_native.sh BUILD/velmaro WEB_BUILD/web [ROUNDS]
# ROUNDS (2 by default) is how many times each one plays the fight; the ratio is of the
# averages over all rounds.
set -eu
velmaro=$(realpath "$1")
web=$(realpath "$2")
rounds=${3:-2}
here=$(dirname "$(realpath "$0")")
out=$(mktemp -d /tmp/velmaro-fight-vs-native.XXXXXX)
trap 'rm -rf "$out"' EXIT

round=1
while [ "$round" -le "$rounds" ]; do
    "$here/../desktop/desktop_bench.sh" "$velmaro" "$out/native" fight | tee -a "$out/native.txt"
    node "$here/fight_fps.mjs" "$web" | tee -a "$out/page.txt"
    round=$((round + 1))
done

# "fight: 103.7 fps on average ..." and "page fight: 9.8 fps on average ..."
average() { awk '{ for (i = 1; i < NF; i++) if ($(i + 1) == "fps") { s += $i; n++; break } }
                 END { if (n) printf "%.1f", s / n }' "$1"; }
native=$(average "$out/native.txt")
page=$(average "$out/page.txt")
[ -n "$native" ] && [ -n "$page" ] || { echo "a fight gave no frame rate" >&2; exit 1; }
awk -v n="$native" -v p="$page" -v r="$rounds" 'BEGIN {
    printf "over %d round(s): native %.1f fps, page %.1f fps; the page runs at %.2f of native " \
           "(native %.1f times as fast)\n", r, n, p, p / n, n / p }'
