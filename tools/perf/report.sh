#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Writes docs/performance.md and docs/performance.png: the benchmarks (headless, software
# renderer) and the Xvfb measurement (tools/perf/measure.sh) of this build, and when given, of a
# baseline build side by side, against the performance budgets.
#
#   tools/perf/report.sh [options]          (make perf-report [BASELINE=folder])
#     -b DIR     baseline build folder (gubbleton, benchmarks, data/); none: this build alone
#     -c DIR     this build's folder (default: build)
#     -n RUNS    Xvfb runs per build and mode (default 3)
#     -t SECS    seconds per Xvfb run (default 20)
#     -r REPS    benchmark repetitions; the report takes their median (default 5)
#     -f REGEX   benchmark filter (default: a frame and its drawing at four sizes, a new game's
#                objects and start-up)
#     -U REGEX   the benchmarks of update alone, run apart with a short minimum time: each of
#                their iterations also draws a frame outside the timing, so the default minimum
#                time of 0.5 s timed would take minutes (default: both times of day at
#                1280x720; "" leaves them out)
#     -u SECS    the minimum time of those (default 0.1)
#     -C         take the benchmarks' CPU time, not their wall time (start-up keeps its own
#                timing): steadier on a busy machine, but not what the budgets were set in
#     -d SKY     start every Xvfb run by "day" or by "night" (measure.sh -d)
#     -T B,A     make test wall time before and after, in seconds, for the table (not timed here)
#     -w DIR     working folder for the raw results (default: <current build>/perf-report)
#     -g         generate the report again from the raw results in the working folder
#     -o DIR     where performance.md and performance.png go (default: docs)
#
# The benchmarks run one build after the other; the Xvfb runs alternate the two builds run by
# run. Nothing else should run on the machine meanwhile. A full report of two builds takes 20 to
# 30 minutes on two cores.
set -euo pipefail

self=$(realpath "$0")
here=$(dirname "$self")
root=$(cd "$here/../.." && pwd)

die() {
    echo "report.sh: $*" >&2
    exit 2
}

baseline=""
current=$root/build
runs=3
seconds=20
reps=5
filter='^(BM_PlayFrame/.*/part:[12]|BM_NewGameObjects|BM_StartUp)'
update_filter='^BM_PlayFrame/night:[01]/size:1/part:0(/|$)'
update_min_time=0.1
make_test=""
work=""
generate_only=0
time_field=real_time
sky_args=()
out=$root/docs
while getopts "b:c:n:t:r:f:U:u:Cd:T:w:go:h" opt; do
    case $opt in
        b) baseline=$OPTARG ;;
        c) current=$OPTARG ;;
        n) runs=$OPTARG ;;
        t) seconds=$OPTARG ;;
        r) reps=$OPTARG ;;
        f) filter=$OPTARG ;;
        U) update_filter=$OPTARG ;;
        u) update_min_time=$OPTARG ;;
        C) time_field=cpu_time ;;
        d) sky_args=(-d "$OPTARG") ;;
        T) make_test=$OPTARG ;;
        w) work=$OPTARG ;;
        g) generate_only=1 ;;
        o) out=$OPTARG ;;
        *)
            sed -n '2,/^set -euo/p' "$self" | sed '$d'
            exit 2
            ;;
    esac
done
current=$(realpath "$current")
[ -n "$baseline" ] && baseline=$(realpath "$baseline")
work=${work:-$current/perf-report}
mkdir -p "$work" "$out"
out=$(realpath "$out")

builds=(current)
[ -n "$baseline" ] && builds=(baseline current)
name_of() {
    if [ "$1" = baseline ]; then echo before; elif [ -n "$baseline" ]; then echo after; else echo "this build"; fi
}
folder_of() {
    if [ "$1" = baseline ]; then echo "$baseline"; else echo "$current"; fi
}

need() {
    local tool=$1 package=$2
    command -v "$tool" >/dev/null && return 0
    echo "Installing $package (for $tool)" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=120 install -y --no-install-recommends "$package" \
        >/dev/null 2>&1 ||
        { $sudo apt-get -o DPkg::Lock::Timeout=120 update >/dev/null 2>&1 &&
            $sudo apt-get -o DPkg::Lock::Timeout=120 install -y --no-install-recommends \
                "$package" >/dev/null 2>&1; } ||
        die "could not install $package"
}
need jq jq
need gnuplot gnuplot-nox

# run_benchmarks BUILD-DIR FILTER JSON-OUT [more options]
run_benchmarks() {
    local dir=$1 filter=$2 json=$3
    shift 3
    (cd "$dir" && ./benchmarks --benchmark_filter="$filter" \
        --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
        --benchmark_out="$json" --benchmark_out_format=json "$@" >&2) ||
        die "the benchmarks in $dir failed"
    jq -e '.benchmarks | length > 0' "$json" >/dev/null || die "no benchmark matched '$filter'"
}

# ---- Measure ----
if [ $generate_only -eq 0 ]; then
    for b in "${builds[@]}"; do
        dir=$(folder_of "$b")
        [ -x "$dir/benchmarks" ] || die "$dir/benchmarks is missing (build it first)"
        [ -x "$dir/gubbleton" ] || die "$dir/gubbleton is missing (build it first)"
    done
    # The probe comes from this build; it measures any build's game alike.
    probe=$current/perf/libgubbleton_probe.so
    [ -f "$probe" ] || cmake --build "$current" --target gubbleton_probe >/dev/null
    cat /proc/loadavg >"$work/load-before.txt"
    # What -g needs to describe these runs again.
    declare -p reps runs seconds >"$work/settings.sh"
    for b in "${builds[@]}"; do
        dir=$(folder_of "$b")
        echo "Benchmarks of the $b build ($dir) ..." >&2
        parts=("$work/bench-$b-main.json")
        run_benchmarks "$dir" "$filter" "${parts[0]}"
        if [ -n "$update_filter" ]; then
            parts+=("$work/bench-$b-update.json")
            run_benchmarks "$dir" "$update_filter" "${parts[1]}" \
                --benchmark_min_time="$update_min_time"
        fi
        jq -s '{context: .[0].context, benchmarks: (map(.benchmarks) | add)}' "${parts[@]}" \
            >"$work/bench-$b.json"
    done
    games=()
    for b in "${builds[@]}"; do
        games+=("$b=$(folder_of "$b")/gubbleton")
    done
    echo "The real game under Xvfb, $runs x ${seconds} s per build and mode ..." >&2
    "$here/measure.sh" -n "$runs" -t "$seconds" -p "$probe" "${sky_args[@]}" -r "$work/measure-raw.txt" \
        -s "$work/measure.tsv" "${games[@]}" | tee "$work/measure.txt" >&2 ||
        die "a measured run failed (see above)"
    cat /proc/loadavg >"$work/load-after.txt"
fi

# ---- Read the results ----
if [ $generate_only -eq 1 ]; then
    [ -f "$work/settings.sh" ] || die "no $work/settings.sh: run without -g first"
    # shellcheck source=/dev/null
    source "$work/settings.sh"
fi
# bench-<build>.tsv: benchmark name, then its median real time in milliseconds.
for b in "${builds[@]}"; do
    [ -f "$work/bench-$b.json" ] || die "no $work/bench-$b.json: run without -g first"
    jq -r '
        [.benchmarks[] | select(.error_occurred != true)] as $all
        | [$all[] | select(.run_type == "aggregate" and .aggregate_name == "median")] as $med
        | (if ($med | length) > 0 then $med else [$all[] | select(.run_type == "iteration")] end)
        | .[]
        # A frame of play is timed by hand, in process CPU time: its name says so, and the
        # report goes by the arguments alone.
        | [(.run_name | sub("/process_time/manual_time$"; "")),
            (if (.run_name | endswith("manual_time")) then .real_time else .[$field] end)
            * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit]]
        | @tsv' --arg field "$time_field" "$work/bench-$b.json" >"$work/bench-$b.tsv"
done
[ -f "$work/measure.tsv" ] || die "no $work/measure.tsv: run without -g first"

# Milliseconds of a benchmark in a build, or empty.
bench() {
    local f=$work/bench-$1.tsv
    [ -f "$f" ] || return 0
    awk -F'\t' -v n="$2" '$1 == n { print $2; exit }' "$f"
}
# A column of the Xvfb medians for a build and mode, or empty.
xvfb() {
    awk -F'\t' -v b="$1" -v m="$2" -v c="$3" '
        NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
        $1 == b && $2 == m && $3 > 0 {
            v = $col[c]
            if (v !~ /^-[0-9.]+$/) print v   # -1: not measured
            exit
        }' "$work/measure.tsv"
}

# ---- The machine ----
pkg() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"
}
source_of() {
    local src
    src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null)
    if [ -n "$src" ] && git -C "$src" rev-parse --short HEAD >/dev/null 2>&1; then
        local dirty=""
        git -C "$src" diff --quiet HEAD -- src 2>/dev/null || dirty=" (with changes to src/)"
        echo "$(git -C "$src" rev-parse --short HEAD)$dirty"
    else
        echo "?"
    fi
}
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
cores=$(nproc)
ram=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
kernel=$(uname -sr)
debian="$(. /etc/os-release && echo "$PRETTY_NAME") ($(cat /etc/debian_version 2>/dev/null || echo ?))"
renderer=$(awk -F'\t' 'NR > 1 && $12 != "unknown" { print $12 }' "$work/measure.tsv" | sort -u | tr '_' ' ' | paste -sd';' | sed 's/;/; /g')
compiler=$(c++ --version 2>/dev/null | head -1)

# ---- Formatting ----
# fmt VALUE SCALE DECIMALS: VALUE * SCALE with DECIMALS, or a dash when there is no value.
fmt() {
    if [ -z "$1" ]; then echo "–"; else awk -v v="$1" -v s="$2" -v d="$3" 'BEGIN { printf "%.*f", d, v * s }'; fi
}
ratio() {
    if [ -z "$1" ] || [ -z "$2" ]; then echo "–"; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f×", b / a }'; fi
}
# met VALUE LIMIT: whether VALUE is under LIMIT.
met() {
    if [ -z "$1" ]; then echo "–"; else awk -v v="$1" -v l="$2" 'BEGIN { print (v < l) ? "yes" : "**no**" }'; fi
}

row_bench() { # label, benchmark, budget text, limit in ms (or empty), scale, unit decimals
    local label=$1 name=$2 budget=$3 limit=$4 scale=$5 dec=$6
    local before after
    before=$(bench baseline "$name")
    after=$(bench current "$name")
    local verdict="–"
    [ -n "$limit" ] && verdict=$(met "$after" "$limit")
    echo "| $label | $budget | $(fmt "$before" "$scale" "$dec") | $(fmt "$after" "$scale" "$dec") | $(ratio "$before" "$after") | $verdict |"
}
row_xvfb() { # label, mode, column, budget text, scale, decimals, ratio limit (or empty)
    local label=$1 mode=$2 col=$3 budget=$4 scale=$5 dec=$6 limit=${7:-}
    local before="" after
    [ -n "$baseline" ] && before=$(xvfb baseline "$mode" "$col")
    after=$(xvfb current "$mode" "$col")
    local verdict="–"
    if [ -n "$limit" ] && [ -n "$before" ] && [ -n "$after" ]; then
        verdict=$(awk -v a="$before" -v b="$after" -v l="$limit" 'BEGIN { print (b / a <= l) ? "yes" : "**no**" }')
    fi
    echo "| $label | $budget | $(fmt "$before" "$scale" "$dec") | $(fmt "$after" "$scale" "$dec") | $(ratio "$before" "$after") | $verdict |"
}

row_xvfb_range() { # label, mode, column, budget text, scale, decimals, lowest, highest
    local label=$1 mode=$2 col=$3 budget=$4 scale=$5 dec=$6 low=$7 high=$8
    local before="" after
    [ -n "$baseline" ] && before=$(xvfb baseline "$mode" "$col")
    after=$(xvfb current "$mode" "$col")
    local verdict="–"
    if [ -n "$after" ]; then
        verdict=$(awk -v v="$after" -v lo="$low" -v hi="$high" 'BEGIN { print (v >= lo && v <= hi) ? "yes" : "**no**" }')
    fi
    echo "| $label | $budget | $(fmt "$before" "$scale" "$dec") | $(fmt "$after" "$scale" "$dec") | $(ratio "$before" "$after") | $verdict |"
}

SIZES=("640×360" "1280×720" "1920×1080" "3840×2160")
MPIX=(0.2304 0.9216 2.0736 8.2944)

# Least-squares line through (megapixels, ms): prints "fixed slope", or nothing.
fit() {
    local b=$1 prefix=$2 suffix=$3 points="" i v
    for i in 0 1 2 3; do
        v=$(bench "$b" "$prefix$i$suffix")
        [ -n "$v" ] && points+="${MPIX[$i]} $v"$'\n'
    done
    [ -n "$points" ] || return 0
    awk 'NF == 2 { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
        END {
            if (n < 2) exit
            slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
            printf "%.3f %.3f\n", (sy - slope * sx) / n, slope
        }' <<<"$points"
}

# ---- The plot ----
plot_data=$work/plot.dat
{
    for kind in frame reset; do
        for b in "${builds[@]}"; do
            for night in 0 1; do
                echo "# $kind $b night=$night"
                for i in 0 1 2 3; do
                    if [ $kind = frame ]; then
                        v=$(bench "$b" "BM_PlayFrame/night:$night/size:$i/part:2")
                    else
                        v=$(bench "$b" "BM_NewGameObjects/night:$night/size:$i")
                    fi
                    [ -n "$v" ] && echo "${MPIX[$i]} $v"
                done
                printf '\n\n'
            done
        done
    done
} >"$plot_data"
# Data set index in plot.dat: kind (0 frame, 1 reset) * builds * 2 + build * 2 + night.
nb=${#builds[@]}
plot_lines() {
    local kind=$1 lines="" bi night style title
    for bi in "${!builds[@]}"; do
        for night in 0 1; do
            title="$(name_of "${builds[$bi]}") $([ $night = 1 ] && echo night || echo day)"
            if [ "${builds[$bi]}" = baseline ]; then style="dt 2 lw 2"; else style="dt 1 lw 2"; fi
            style+=" lc rgb '$([ $night = 1 ] && echo '#3b5998' || echo '#e08a00')'"
            lines+="${lines:+, }'$plot_data' index $((kind * nb * 2 + bi * 2 + night)) using 1:2"
            lines+=" with linespoints $style pt $([ "${builds[$bi]}" = baseline ] && echo 6 || echo 7) title '$title'"
        done
    done
    echo "$lines"
}
terminal="pngcairo size 1200,480 font ',11'"
gnuplot -e "set terminal pngcairo" -e "exit" >/dev/null 2>&1 || terminal="png size 1200,480"
gnuplot <<EOF
set terminal $terminal
set output '$out/performance.png'
set multiplot layout 1,2 title "Headless, software renderer: cost against window area (medians)"
set key top left
set grid
set xlabel "window area (megapixels)"
set ylabel "milliseconds"
set xrange [0:*]
set yrange [0:*]
set title "A frame of play (update, draw, present)"
plot $(plot_lines 0)
set title "A new game's objects (what reset() re-makes)"
plot $(plot_lines 1)
unset multiplot
EOF

# ---- The report ----
md=$out/performance.md
{
    # The report is made by our own tool, so it is under the project's licence. REUSE-IgnoreStart
    echo "<!-- SPDX-FileCopyrightText: The Gubbleton developers -->"
    echo "<!-- SPDX-License-Identifier: Zlib -->"
    # REUSE-IgnoreEnd
    echo "# Performance"
    echo
    echo "Made by \`tools/perf/report.sh\` (\`make perf-report\`) on $(date -u '+%Y-%m-%d %H:%M UTC')."
    if [ -n "$baseline" ]; then
        echo "\"Before\" is the build in \`$(basename "$(dirname "$baseline")")/$(basename "$baseline")\` (commit $(source_of "$baseline")),"
        echo "\"after\" the build in \`$(basename "$(dirname "$current")")/$(basename "$current")\` (commit $(source_of "$current"))."
    else
        echo "One build only (commit $(source_of "$current")): the \"before\" columns are empty."
    fi
    echo
    echo "## The machine"
    echo
    echo "| | |"
    echo "|---|---|"
    echo "| CPU | $cpu_model, $cores cores |"
    echo "| memory | $ram |"
    echo "| system | $debian, $kernel |"
    echo "| compiler | $compiler |"
    echo "| SDL | SDL2 $(pkg libsdl2-2.0-0), SDL2_image $(pkg libsdl2-image-2.0-0), SDL2_mixer $(pkg libsdl2-mixer-2.0-0), SDL2_ttf $(pkg libsdl2-ttf-2.0-0) |"
    echo "| under Xvfb | Xvfb $(pkg xvfb); Mesa $(pkg libgl1-mesa-dri); renderers seen: ${renderer:-none} |"
    echo "| load average (1, 5, 15 min) | before $(cut -d' ' -f1-3 "$work/load-before.txt" 2>/dev/null || echo ?), after $(cut -d' ' -f1-3 "$work/load-after.txt" 2>/dev/null || echo ?) |"
    echo
    echo "## Budgets"
    echo
    echo "Headless rows: Google Benchmark medians of $reps repetitions ($([ $time_field = cpu_time ] && echo "CPU time" || echo "wall time")), real game code on"
    echo "SDL's dummy video driver and software renderer. Xvfb rows: medians of $runs runs of ${seconds} s of the"
    echo "real game (\`tools/perf/measure.sh\`), a flap every 0.5 s, the builds alternating run by run."
    load=$(cut -d' ' -f1 "$work/load-before.txt" 2>/dev/null || echo 0)
    if awk -v l="$load" 'BEGIN { exit !(l > 0.5) }'; then
        echo
        echo "**The machine was busy when this was measured** (load average $load before the first run):"
        echo "wall times are inflated, and comparisons between builds are rougher than usual."
    fi
    echo
    echo "| | budget | before | after | after / before | met |"
    echo "|---|---|---|---|---|---|"
    row_bench "frame of play, day, 1280×720 (ms)" "BM_PlayFrame/night:0/size:1/part:2" "< 1.2 ms" 1.2 1 3
    row_bench "frame of play, night, 1280×720 (ms)" "BM_PlayFrame/night:1/size:1/part:2" "< 1.2 ms" 1.2 1 3
    row_bench "update alone, day (µs)" "BM_PlayFrame/night:0/size:1/part:0" "< 20 µs" 0.020 1000 1
    row_bench "update alone, night (µs)" "BM_PlayFrame/night:1/size:1/part:0" "< 20 µs" 0.020 1000 1
    row_bench "draw and present, day (ms)" "BM_PlayFrame/night:0/size:1/part:1" "" "" 1 3
    row_bench "draw and present, night (ms)" "BM_PlayFrame/night:1/size:1/part:1" "" "" 1 3
    row_bench "\`reset()\`, night: a new game's objects (ms)" "BM_NewGameObjects/night:1/size:1" "≤ 16 ms" 16 1 2
    row_bench "\`reset()\`, day: a new game's objects (ms)" "BM_NewGameObjects/night:0/size:1" "< 2 ms" 2 1 2
    row_bench "start-up: \`main\` to first present, less the renderer's creation (ms)" "BM_StartUp/iterations:20/manual_time" "< 30 ms" 30 1 1
    row_xvfb "Xvfb, default (vsync): CPU per frame (ms)" default cpu_ms_per_frame "≤ 0.35× before" 1 2 0.35
    row_xvfb "Xvfb, \`-l\`: CPU per frame (ms)" -l cpu_ms_per_frame "report" 1 2
    row_xvfb "Xvfb, default: exec to first frame (ms)" default exec_first_ms "≤ 0.7× before" 1 0 0.7
    row_xvfb "Xvfb, \`-l\`: exec to first frame (ms)" -l exec_first_ms "report" 1 0
    row_xvfb_range "Xvfb, default: peak RSS (MB)" default hwm_mb "≤ 40 MB" 1 1 0 40
    row_xvfb_range "Xvfb, default: frames per second" default fps "55–66" 1 1 55 66
    row_xvfb_range "Xvfb, \`-l\`: frames per second" -l fps "55–66" 1 1 55 66
    if [ -n "$make_test" ]; then
        IFS=, read -r mt_before mt_after <<<"$make_test"
        echo "| \`make test\`, built tree, 2 cores (min) | < 6 min | $(fmt "$mt_before" 0.016666667 1) | $(fmt "$mt_after" 0.016666667 1) | $(ratio "$mt_before" "$mt_after") | $(met "$mt_after" 360) |"
    fi
    echo
    echo "## The real game under Xvfb"
    echo
    echo "Xvfb \`-screen 0 1280x720x24\`, default start: each build draws with the renderer it picks on its"
    echo "own (the last column; Xvfb has no GPU, so OpenGL there is Mesa's llvmpipe, drawn by the CPU on"
    echo "the game's own rasteriser threads). CPU counts user and system time of"
    echo "all the game's threads from its first present to its last; frames are the presents in that span."
    echo "The X server's own CPU is shown apart. Exec to first frame: from the launcher's exec to the"
    echo "return of the first \`SDL_RenderPresent\`."
    echo
    echo "| | mode | CPU s per wall s | frames per s | CPU ms per frame | X server ms per frame | peak RSS (MB) | exec → first frame (ms) | sky at start → end, by run | renderer |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
    for mode in default -l; do
        for b in "${builds[@]}"; do
            [ -n "$(xvfb "$b" "$mode" runs)" ] || continue
            label=$(name_of "$b")
            echo "| $label | $([ "$mode" = default ] && echo "default (vsync)" || echo "\`-l\`") |" \
                "$(fmt "$(xvfb "$b" "$mode" cpu_per_wall)" 1 3) |" \
                "$(fmt "$(xvfb "$b" "$mode" fps)" 1 1) |" \
                "$(fmt "$(xvfb "$b" "$mode" cpu_ms_per_frame)" 1 2) |" \
                "$(fmt "$(xvfb "$b" "$mode" xserver_ms_per_frame)" 1 2) |" \
                "$(fmt "$(xvfb "$b" "$mode" hwm_mb)" 1 1) |" \
                "$(fmt "$(xvfb "$b" "$mode" exec_first_ms)" 1 0) |" \
                "$(xvfb "$b" "$mode" skies | sed 's/->/ → /g; s/,/, /g') |" \
                "$(xvfb "$b" "$mode" renderer | tr '_' ' ') |"
        done
    done
    echo
    echo "## Growth with the window"
    echo
    echo "A frame of play (update, draw, present; ms) and a new game's objects (ms), headless, software"
    echo "renderer, at four window sizes; the last rows fit a line \"fixed + per megapixel\" by least"
    echo "squares through the four sizes."
    echo
    echo "![Frame and reset cost against window area](performance.png)"
    echo
    header="| | "
    rule="|---|"
    for s in "${SIZES[@]}"; do
        header+="$s | "
        rule+="---|"
    done
    echo "${header}fixed (ms) | per megapixel (ms) |"
    echo "$rule---|---|"
    for kind in frame reset; do
        for night in 0 1; do
            for b in "${builds[@]}"; do
                if [ $kind = frame ]; then
                    prefix="BM_PlayFrame/night:$night/size:"
                    suffix="/part:2"
                    what="frame"
                else
                    prefix="BM_NewGameObjects/night:$night/size:"
                    suffix=""
                    what="reset"
                fi
                line="| $what, $([ $night = 1 ] && echo night || echo day), $(name_of "$b") | "
                for i in 0 1 2 3; do
                    line+="$(fmt "$(bench "$b" "$prefix$i$suffix")" 1 3) | "
                done
                read -r fixed slope < <(fit "$b" "$prefix" "$suffix"; echo)
                line+="$(fmt "${fixed:-}" 1 3) | $(fmt "${slope:-}" 1 3) |"
                echo "$line"
            done
        done
    done
    echo
    echo "## How to make this report"
    echo
    echo '```sh'
    echo "make perf-report BASELINE=/path/to/baseline/build   # builds this tree first"
    echo "tools/perf/report.sh -b /path/to/baseline/build       # the same on a built tree"
    echo "tools/perf/report.sh -g -b /path/to/baseline/build    # again from the last raw results"
    echo '```'
    echo
    echo "\`make bench\` runs every benchmark once; \`tools/perf/measure.sh\` measures one or more game"
    echo "builds under Xvfb on its own (\`tools/perf/measure.sh -h\`)."
} >"$md"
echo "Wrote $md and $out/performance.png" >&2
