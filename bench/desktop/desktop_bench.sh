#!/bin/sh
# The desktop front-end's figures at 1280 x 720 under Xvfb with Mesa's software renderer:
# the frame rate of the busy fight, the draw calls with the whole city in view, and the
# resident memory over ten minutes of play. Every frame is drawn (VELMARO_STATS asks for
# that) with vsync off; the game steps 1/60 s a frame.
#   bench/desktop/desktop_bench.sh BUILD/velmaro [OUT_DIR] [fight city soak]
set -eu
velmaro=$(realpath "$1")
out=$(realpath -m "${2:-/tmp/velmaro-desktop-bench}")
shift $(( $# >= 2 ? 2 : 1 ))
runs=${*:-fight city soak}
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11

for run in $runs; do
    rm -rf "$out/data-$run"
    args=$(sed -n 's/^#! args: //p' "$here/$run.vms")
    # shellcheck disable=SC2086  # the script's options are words
    VELMARO_STATS="$out/$run.csv" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$velmaro" --script "$here/$run.vms" --data-dir "$out/data-$run" \
        --width 1280 --height 720 $args >"$out/$run.log" 2>&1
done

# Columns: frame,game_seconds,fps,draw_calls,most_draw_calls,instances,particles,rss_kb
for run in $runs; do
    case $run in
    fight)
        awk -F, 'NR > 1 && $2 >= 20 { n++; s += $3; if (min == "" || $3 < min) min = $3
                                      if ($5 > calls) calls = $5; if ($7 > p) p = $7 }
                 END { printf "fight: %.1f fps on average from 20 s (slowest second %.1f), " \
                              "at most %d draw calls, %d particles\n", s / n, min, calls, p }' \
            "$out/fight.csv" ;;
    city)
        awk -F, 'NR > 1 && $2 >= 20 { n++; s += $3; if ($5 > calls) calls = $5; if ($6 > i) i = $6 }
                 END { printf "city: %.1f fps, at most %d draw calls for %d instances\n",
                              s / n, calls, i }' "$out/city.csv" ;;
    soak)
        awk -F, 'NR > 1 { if (first == "" && $2 >= 5) first = $8; if ($2 >= 60 && minute == "") minute = $8
                          if ($8 > most) most = $8; last = $8; t = $2; s += $3; n++ }
                 END { printf "soak: %.0f s of play at %.1f fps; resident %.1f MB at 5 s, %.1f MB at 60 s, " \
                              "%.1f MB at the end, %.1f MB at most\n",
                              t, s / n, first / 1024, minute / 1024, last / 1024, most / 1024 }' \
            "$out/soak.csv" ;;
    esac
done
