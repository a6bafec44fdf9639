#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Gubbleton developers
# SPDX-License-Identifier: Zlib
# Measures the real game in a real X window (Xvfb, which has no GPU: each build draws with the
# renderer it picks there on its own, named in the results): each run plays for a while with a
# flap every 0.5 s, then Q.
# Builds given together alternate run by run (A B A B ...), so that whatever else the machine is
# doing falls on both alike; each run gets a fresh X server and a scratch folder.
#
#   tools/perf/measure.sh [options] [LABEL=]GAME[:DATA] ...
#     GAME      a game binary; DATA its data folder (default: data/ beside GAME)
#     LABEL     its name in the tables (default: A, B, C, ...)
#   options:
#     -n RUNS     runs per build and mode (default 3)
#     -t SECONDS  seconds from exec to Q (default 20)
#     -m MODES    modes to run, comma-separated: "default" (vsync) and/or "-l" (default: both)
#     -d SKY      start every run by "day" or by "night": a game that opens with the other sky
#                 is quit and started again (the game picks it at random; each new game after
#                 a fall may still turn it, one time in four)
#     -p PROBE    the probe library (default: build/perf/libgubbleton_probe.so, built if missing)
#     -r FILE     also keep every run's raw line here
#     -s FILE     also write the medians here as tab-separated values
#
# Per build and mode it prints medians of: the game's CPU seconds per wall second (user + system,
# all its threads), frames per second (presents / wall seconds), CPU milliseconds per frame,
# the X server's CPU milliseconds per frame, peak RSS (VmHWM) and exec to first frame (the
# return of the first SDL_RenderPresent). The per-frame figures span the first present to the
# last, so start-up and exit are left out; CPU per frame is the play's CPU time over the frames
# presented in it. Every run must end with exit status 0, or the script fails at the end.
#
# Example (today's main against a work tree, 3 runs each):
#   tools/perf/measure.sh before=/work/wt/baseline/build/gubbleton after=build/gubbleton
set -uo pipefail

self=$(realpath "$0")
root=$(cd "$(dirname "$self")/../.." && pwd)
# The X display, the game's environment in it, its window and its sky, as the end-to-end tests
# have them.
# shellcheck source=../../tests/e2e/lib.bash
source "$root/tests/e2e/lib.bash"

die() {
    echo "measure.sh: $*" >&2
    exit 2
}

# Integer microseconds on the wall clock, taken without a fork.
now_us() {
    echo "${EPOCHREALTIME//[!0-9]/}"
}

# User + system CPU seconds of a process (all its threads) from /proc/PID/stat.
proc_cpu() {
    local stat rest
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || {
        echo -1
        return
    }
    rest=${stat##*) }
    # After the name: state is field 3, utime 14 and stime 15 of the whole line.
    awk -v tck="$(getconf CLK_TCK)" '{ printf "%.3f\n", ($12 + $13) / tck }' <<<"$rest"
}

# "day", "night" or "unknown": the sky of the screen now.
sky_now() {
    local shot=$1/sky.png
    import -window root "$shot" 2>/dev/null || {
        echo unknown
        return
    }
    sky_of "$shot"
    rm -f "$shot"
}

# ---- One run, inside its own X server: --one LABEL GAME DATA MODE SECONDS PROBE RESULTS [SKY]
run_one() {
    local label=$1 game=$2 data=$3 mode=$4 seconds=$5 probe=$6 results=$7 sky=${8:-}
    # Global, for the exit trap: a run cut short by timeout leaves no game and no folder behind.
    scratch=$(mktemp -d /tmp/gubbleton-perf.XXXXXX)
    game_pid=""
    trap 'if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; fi; rm -rf "$scratch"' EXIT
    trap 'exit 143' TERM
    # The assets by link; data/ itself is the scratch folder's own, so the best score and
    # settings the game writes stay here.
    mkdir -p "$scratch/data"
    local d
    for d in "$data"/*/; do
        ln -s "$(realpath "$d")" "$scratch/data/$(basename "$d")"
    done

    # The X server: our parent is timeout, whose parent is xvfb-run, which started Xvfb.
    local xvfb_run xserver
    xvfb_run=$(ps -o ppid= -p "$PPID" | tr -d ' ')
    xserver=$(pgrep -P "$xvfb_run" -x Xvfb | head -1)

    local args=()
    [ "$mode" = "-l" ] && args=(-l)
    local probe_out=$scratch/probe.txt
    local start_us sky_start=unknown sky_end=unknown status try i
    for try in $(seq 8); do
        rm -f "$probe_out"
        start_us=$(now_us)
        (
            cd "$scratch" || exit 97
            export GUBBLETON_PROBE_OUT=$probe_out
            export LD_PRELOAD=$probe${LD_PRELOAD:+:$LD_PRELOAD}
            export GUBBLETON_PROBE_EXEC_REALTIME_NS=${EPOCHREALTIME//[!0-9]/}000
            exec "$game" "${args[@]}" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt"
        ) &
        game_pid=$!

        # Leave start-up alone (no polling while it runs), then find the window.
        sleep 1.5
        if ! find_window "$game_pid" 100; then
            kill "$game_pid" 2>/dev/null
            wait "$game_pid"
            status=$?
            game_pid=""
            echo "label=$label mode=$mode status=$status error=no_window" >>"$results"
            return 0
        fi
        for i in 1 2 3; do
            sky_start=$(sky_now "$scratch")
            [ "$sky_start" = unknown ] || break
            sleep 0.5
        done
        [ -z "$sky" ] || [ "$sky_start" = "$sky" ] && break
        # Not the time of day asked for: quit and start again (the game picks it at random).
        [ "$try" -lt 8 ] || break
        xdotool key q
        wait "$game_pid"
        game_pid=""
    done
    if [ -n "$sky" ] && [ "$sky_start" != "$sky" ]; then
        xdotool key q
        wait "$game_pid"
        game_pid=""
        echo "label=$label mode=$mode status=1 error=no_${sky}_start_in_8_tries" >>"$results"
        return 0
    fi
    local xcpu0=-1 xcpu1=-1 proc_cpu_s=-1 keys=0
    [ -n "$xserver" ] && xcpu0=$(proc_cpu "$xserver")

    # The intro starts play on a release: the first key press and release leaves it; then a
    # flap every 0.5 s (a fallen face is brought back by the next one, from the score board).
    local end_us=$((start_us + seconds * 1000000)) next_us
    next_us=$(now_us)
    while [ "$(now_us)" -lt "$end_us" ]; do
        xdotool key space
        keys=$((keys + 1))
        next_us=$((next_us + 500000))
        local wait_us=$((next_us - $(now_us)))
        [ $wait_us -gt 0 ] && sleep "$(printf '%d.%06d' $((wait_us / 1000000)) $((wait_us % 1000000)))"
    done
    proc_cpu_s=$(proc_cpu "$game_pid")
    [ -n "$xserver" ] && xcpu1=$(proc_cpu "$xserver")
    sky_end=$(sky_now "$scratch")
    xdotool key q
    wait "$game_pid"
    status=$?
    game_pid=""

    local line
    line=$(tail -n 1 "$probe_out" 2>/dev/null)
    [ -n "$line" ] || line="error=no_probe_line"
    local extra=""
    if [ -s "$scratch/stdout.txt" ]; then
        extra=" stdout_lines=$(wc -l <"$scratch/stdout.txt")"
    fi
    echo "label=$label mode=$mode status=$status $line proc_cpu_s=$proc_cpu_s" \
        "xserver_cpu_s=$(awk -v a="$xcpu0" -v b="$xcpu1" 'BEGIN { print (a < 0 || b < 0) ? -1 : b - a }')" \
        "keys=$keys sky_start=$sky_start sky_end=$sky_end$extra" >>"$results"
}

if [ "${1:-}" = "--one" ]; then
    shift
    run_one "$@"
    exit 0
fi

# ---- The driver ----
runs=3
seconds=20
modes=default,-l
probe=$root/build/perf/libgubbleton_probe.so
raw_copy=""
tsv=""
sky=""
while getopts "n:t:m:p:r:s:d:h" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        t) seconds=$OPTARG ;;
        m) modes=$OPTARG ;;
        p) probe=$OPTARG ;;
        r) raw_copy=$OPTARG ;;
        s) tsv=$OPTARG ;;
        d) sky=$OPTARG ;;
        *)
            sed -n '2,/^set -uo/p' "$self" | sed '$d'
            exit 2
            ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || die "give at least one game binary (see -h)"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "-n wants a positive whole number"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || die "-t wants a positive whole number of seconds"
[ -z "$sky" ] || [ "$sky" = day ] || [ "$sky" = night ] || die "-d wants day or night"
[ "$seconds" -ge 3 ] || die "-t: at least 3 seconds (the window is looked for after 1.5 s)"
for tool in xvfb-run xdotool import convert pgrep awk; do
    command -v "$tool" >/dev/null || die "$tool is missing (make bootstrap installs it)"
done

labels=() games=() datas=()
letters=(A B C D E F G H)
for given in "$@"; do
    label=${letters[${#labels[@]}]:-X${#labels[@]}}
    if [[ "$given" == *=* ]]; then
        label=${given%%=*}
        given=${given#*=}
    fi
    game=${given%%:*}
    data=$(dirname "$game")/data
    [[ "$given" == *:* ]] && data=${given#*:}
    [ -x "$game" ] || die "$game is not an executable"
    [ -d "$data/gfx" ] || die "$data holds no gfx/: not a data folder"
    labels+=("$label")
    games+=("$(realpath "$game")")
    datas+=("$(realpath "$data")")
done

if [ ! -f "$probe" ]; then
    [ "$probe" = "$root/build/perf/libgubbleton_probe.so" ] || die "no probe at $probe"
    cmake --build "$root/build" --target gubbleton_probe >/dev/null || die "could not build the probe"
fi
probe=$(realpath "$probe")

IFS=, read -r -a mode_list <<<"$modes"
for mode in "${mode_list[@]}"; do
    [ "$mode" = default ] || [ "$mode" = "-l" ] || die "unknown mode '$mode' (default or -l)"
done

raw=$(mktemp /tmp/gubbleton-perf-runs.XXXXXX)
trap 'rm -f "$raw"' EXIT
x11_game_env

total=$((runs * ${#mode_list[@]} * ${#labels[@]}))
count=0
for run in $(seq "$runs"); do
    for mode in "${mode_list[@]}"; do
        for i in "${!labels[@]}"; do
            count=$((count + 1))
            printf '[%d/%d] %s %s run %d ... ' "$count" "$total" "${labels[$i]}" "$mode" "$run" >&2
            before=$(wc -l <"$raw")
            xvfb-run -a -s "$XVFB_SCREEN" \
                timeout $((seconds + 60)) bash "$self" --one "${labels[$i]}" "${games[$i]}" \
                "${datas[$i]}" "$mode" "$seconds" "$probe" "$raw" "$sky"
            if [ "$(wc -l <"$raw")" -eq "$before" ]; then
                echo "label=${labels[$i]} mode=$mode status=124 error=timeout" >>"$raw"
            fi
            tail -n 1 "$raw" | awk '{
                for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                if (v["status"] + 0 != 0 || v["error"] != "") { print "FAILED: " $0; exit }
                f = v["presents"] - 1
                printf "%.2f ms CPU/frame, %.1f fps, sky %s->%s\n",
                    1000 * v["play_cpu_s"] / f, f / v["play_wall_s"], v["sky_start"], v["sky_end"]
            }' >&2
        done
    done
done
[ -n "$raw_copy" ] && cp "$raw" "$raw_copy"

# ---- Medians per build and mode ----
summary=$(awk -v order="$(printf '%s,' "${labels[@]}")" -v modes="$modes" '
    function median(list,    n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) {
            t = a[i] + 0
            for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]
            a[j + 1] = t
        }
        if (n == 0) return -1
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function add(key, name, value) { vals[key, name] = vals[key, name] " " value }
    {
        delete v
        for (i = 1; i <= NF; i++) { p = index($i, "="); v[substr($i, 1, p - 1)] = substr($i, p + 1) }
        key = v["label"] SUBSEP v["mode"]
        tried[key]++
        if (v["status"] + 0 != 0 || v["error"] != "" || v["presents"] + 0 < 2) { failed[key]++; next }
        ok[key]++
        f = v["presents"] - 1
        add(key, "cpu_per_wall", v["play_cpu_s"] / v["play_wall_s"])
        add(key, "fps", f / v["play_wall_s"])
        add(key, "cpu_ms_per_frame", 1000 * v["play_cpu_s"] / f)
        add(key, "xserver_ms_per_frame", v["xserver_cpu_s"] + 0 < 0 ? -1 : 1000 * v["xserver_cpu_s"] / f)
        add(key, "hwm_mb", v["hwm_kb"] / 1024)
        add(key, "exec_first_ms", v["exec_first_ms"])
        add(key, "exec_load_ms", v["exec_load_ms"])
        if (renderer[key] == "") renderer[key] = v["renderer"]
        sky[key] = sky[key] " " v["sky_start"] "->" v["sky_end"]
    }
    END {
        nl = split(order, labels, ",") - 1
        nm = split(modes, ms, ",")
        print "build\tmode\truns\tfailed\tcpu_per_wall\tfps\tcpu_ms_per_frame\txserver_ms_per_frame\thwm_mb\texec_first_ms\texec_load_ms\trenderer\tskies"
        for (m = 1; m <= nm; m++) for (l = 1; l <= nl; l++) {
            key = labels[l] SUBSEP ms[m]
            printf "%s\t%s\t%d\t%d", labels[l], ms[m], ok[key], failed[key]
            split("cpu_per_wall fps cpu_ms_per_frame xserver_ms_per_frame hwm_mb exec_first_ms exec_load_ms", names, " ")
            for (n = 1; n <= 7; n++) printf "\t%.3f", median(vals[key, names[n]])
            sk = sky[key]; sub(/^ /, "", sk); gsub(/ /, ",", sk)
            printf "\t%s\t%s\n", renderer[key] == "" ? "unknown" : renderer[key], sk == "" ? "-" : sk
        }
    }' "$raw")
[ -n "$tsv" ] && printf '%s\n' "$summary" >"$tsv"

echo
echo "Medians of $runs run(s) of ${seconds} s per build and mode (Xvfb 1280x720x24, flap every 0.5 s):"
printf '%s\n' "$summary" | awk -F'\t' -v first="${labels[0]}" '
    NR == 1 {
        printf "%-10s %-8s %5s %9s %7s %10s %8s %9s %9s %9s  %s\n", "build", "mode", "runs",
            "CPU/wall", "fps", "CPU ms/fr", "ratio", "X ms/fr", "peak MB", "exec->1st", "skies (start->end)"
        next
    }
    {
        if ($1 == first) base[$2] = $7
        ratio = (base[$2] > 0 && $7 >= 0) ? sprintf("%.2f", $7 / base[$2]) : "-"
        printf "%-10s %-8s %3d/%-1d %9s %7s %10s %8s %9s %9s %9s  %s\n", $1, $2, $3, $3 + $4,
            f($5, "%.2f"), f($6, "%.1f"), f($7, "%.2f"), ratio, f($8, "%.2f"), f($9, "%.1f"),
            f($10, "%.0f"), $13
    }
    function f(v, format) { return v + 0 < 0 ? "-" : sprintf(format, v) }'
echo "(ratio: CPU per frame against ${labels[0]} in the same mode; renderer:" \
    "$(printf '%s\n' "$summary" | awk -F'\t' 'NR > 1 { print $12 }' | sort -u | paste -sd' ')" ")"

if awk -F'\t' 'NR > 1 && $4 + 0 > 0 { bad = 1 } END { exit !bad }' <<<"$summary"; then
    echo "Some runs failed (exit status not 0, no window or no probe line):" >&2
    grep -E 'status=[^0]|error=' "$raw" >&2
    exit 1
fi
