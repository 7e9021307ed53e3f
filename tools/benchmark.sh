#!/usr/bin/env bash
# Times `tav base patch out` on two synthetic WADs against a plain copy of the
# same input bytes (`cat base patch > out`), at 10,000 and 100,000 lumps, and
# once more at 100,000 with the patch's lumps in random order.
# A benchmark, not a test: run it by hand from the repository root:
#   tools/benchmark.sh
# RUNS=n sets the runs per figure (default 5); TAV_BINARY=path times another
# build of tav on the same files.
# Uses hyperfine when it is installed, else a timing loop in bash.
set -euo pipefail

cd "$(dirname "$0")/.."
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default --target tav make_benchmark_wads >/dev/null
tav=$(realpath "${TAV_BINARY:-build/default/tav}")
maker=$PWD/build/default/make_benchmark_wads
runs=${RUNS:-5}

work=$(mktemp -d "${TMPDIR:-/tmp}/tav-benchmark.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset TAV

merge_cmd="\"$tav\" base.wad patch.wad out.wad >/dev/null 2>&1"
copy_cmd="cat base.wad patch.wad > copy.wad"
clean_cmd="rm -f out.wad out.WAD copy.wad"

now() {
    if [ -n "${EPOCHREALTIME:-}" ]; then echo "${EPOCHREALTIME/,/.}"; else date +%s.%N; fi
}

# Prints "median min" in seconds of a command run in the current directory.
# The output is removed before every run, so each run writes a new file.
time_command() {
    local cmd=$1
    if command -v hyperfine >/dev/null; then
        local csv=$work/hyperfine.csv
        # Its warnings about outliers would break the table; errors are shown.
        if ! hyperfine --style none --warmup 1 --runs "$runs" --prepare "$clean_cmd" \
            --export-csv "$csv" "$cmd" >/dev/null 2>"$work/hyperfine.err"; then
            cat "$work/hyperfine.err" >&2
            return 1
        fi
        awk -F, 'NR == 2 { printf "%.4f %.4f\n", $4, $7 }' "$csv"
        return
    fi
    local times=() start end i
    for ((i = 0; i <= runs; i++)); do
        eval "$clean_cmd"
        start=$(now)
        eval "$cmd"
        end=$(now)
        ((i == 0)) || times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
    done
    printf '%s\n' "${times[@]}" | sort -g |
        awk '{ t[NR] = $1 } END { printf "%.4f %.4f\n", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1] }'
}

mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
size_of() { stat -c %s "$1"; }

if command -v hyperfine >/dev/null; then timing="hyperfine"; else timing="a bash loop"; fi
echo "tav benchmark: $(nproc) CPUs, $(awk '/MemAvailable/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo) GiB" \
    "memory available, files under ${TMPDIR:-/tmp}; timed with $timing," \
    "median and minimum of $runs runs after 1 warm-up"
echo "The inputs are read once before timing, so they are in the page cache."
echo
printf '%-16s %10s %10s %10s %10s %10s %10s %10s\n' lumps "copy med" "copy min" "merge med" \
    "merge min" merge/copy "in MiB" "out MiB"

declare -A merge_median
for set in 10000 100000 "100000 shuffled"; do
    dir=$work/set
    rm -rf "$dir"
    lumps=${set%% *}
    if [ "$set" = "$lumps" ]; then
        "$maker" "$lumps" "$dir" >/dev/null
    else
        "$maker" --shuffled "$lumps" "$dir" >/dev/null
    fi
    cd "$dir"
    cat base.wad patch.wad >/dev/null
    if ! eval "$merge_cmd"; then
        echo "tav failed on the $set lumps set" >&2
        exit 1
    fi
    out=$(ls out.[wW][aA][dD])
    in_bytes=$(($(size_of base.wad) + $(size_of patch.wad)))
    out_bytes=$(size_of "$out")
    out_lumps=$(od -An -t u4 -j 4 -N 4 "$out" | tr -d ' ')
    read -r copy_med copy_min < <(time_command "$copy_cmd")
    read -r merge_med merge_min < <(time_command "$merge_cmd")
    merge_median[$set]=$merge_med
    printf '%-16s %10s %10s %10s %10s %10s %10s %10s\n' "$set" "$copy_med" "$copy_min" \
        "$merge_med" "$merge_min" "$(awk -v m="$merge_med" -v c="$copy_med" 'BEGIN { printf "%.2f%s", m / c, m / c <= 1.5 ? "" : "!" }')" \
        "$(mb "$in_bytes")" "$(mb "$out_bytes") ($out_lumps lumps)"
    eval "$clean_cmd"
    cd "$work"
done

echo
awk -v big="${merge_median[100000]}" -v small="${merge_median[10000]}" 'BEGIN {
    r = big / small
    printf "merge time at 100000 lumps / at 10000 lumps: %.2f (target <= 12: %s)\n", r, r <= 12 ? "met" : "MISSED"
}'
echo "merge/copy: medians, target <= 1.5 (! marks a miss); the copy reads and writes both inputs,"
echo "the merge reads only the lumps it keeps and writes its output"
