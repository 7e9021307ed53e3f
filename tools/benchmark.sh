#!/usr/bin/env bash
# Merge: times `tav base patch out` on two synthetic WADs against a plain copy
# of the same input bytes (`cat base patch > out`), at 10,000 and 100,000
# lumps, and once more at 100,000 with the patch's lumps in random order, and
# takes the peak memory of the 100,000-lump merge.
# Compile: times `tav EMPTY.wad BENCH.RES out` on a synthetic control file and
# its resource files (pictures, sounds, level WADs) against a copy of the same
# files into one (`cat`), at scale 1 and 10, and takes the peak memory of the
# compile at scale 10 and of its two halves.  The same compile once more with
# the pictures as RGBA PNG files, which tav matches to the palette: against the
# BMP compile and against a copy of its own files; its WAD must equal the BMP
# compile's.
# Extract: times `tav /D:x freedoom2.wad` as BMP and as PNG against `cp -r` of
# the tree it writes, with the peak memory of each.
# Check: times `tav /R freedoom2.wad` and `tav /R:boom freedoom2.wad` against
# a read of the file into memory (`dd` to /dev/null).
# Memory is the peak anonymous memory (heap, stacks, buffers), sampled from
# /proc/PID/status while tav runs: the pages of a mapped input belong to the
# page cache, shared and clean, and are shown apart as the peak resident set.
# A benchmark, not a test: run it by hand from the repository root:
#   tools/benchmark.sh
# RUNS=n sets the runs per figure (default 5); TAV_BINARY=path times another
# build of tav on the same files.
# Uses hyperfine when it is installed, else a timing loop in bash.
set -euo pipefail

cd "$(dirname "$0")/.."
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default --target tav make_benchmark_wads make_benchmark_resources >/dev/null
tav=$(realpath "${TAV_BINARY:-build/default/tav}")
maker=$PWD/build/default/make_benchmark_wads
resource_maker=$PWD/build/default/make_benchmark_resources
runs=${RUNS:-5}

work=$(mktemp -d "${TMPDIR:-/tmp}/tav-benchmark.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset TAV

merge_cmd="\"$tav\" base.wad patch.wad out.wad >/dev/null 2>&1"
copy_cmd="cat base.wad patch.wad > copy.wad"
clean_cmd="rm -f out.wad out.WAD copy.wad"

# Prints "anon resident": a command's peak anonymous memory in MiB (RssAnon of
# /proc/PID/status, sampled as fast as the loop goes while it runs) and its
# peak resident set (VmHWM), which counts the mapped input pages it touched
# as well.  "n/a n/a" where there is no /proc.
peak_memory_mib() {
    if [ ! -r /proc/self/status ]; then
        echo "n/a n/a"
        return
    fi
    "$@" >/dev/null 2>&1 &
    local pid=$! anon=0 hwm=0 state="" key value
    while [ "$state" != Z ]; do
        while read -r key value _; do
            case $key in
                State:) state=$value ;;
                VmHWM:) hwm=$value ;;
                RssAnon:) if ((value > anon)); then anon=$value; fi ;;
            esac
        done 2>/dev/null <"/proc/$pid/status" || break
    done
    wait "$pid" || true
    awk -v a="$anon" -v h="$hwm" 'BEGIN { printf "%.1f %.1f\n", a / 1024, h / 1024 }'
}

now() {
    if [ -n "${EPOCHREALTIME:-}" ]; then echo "${EPOCHREALTIME/,/.}"; else date +%s.%N; fi
}

# Prints "median min" in seconds of a command run in the current directory.
# The outputs are removed before every run (by $2, else $clean_cmd), so each
# run writes new files.
time_command() {
    local cmd=$1 prepare=${2:-$clean_cmd}
    if command -v hyperfine >/dev/null; then
        local csv=$work/hyperfine.csv
        # Its warnings about outliers would break the table; errors are shown.
        if ! hyperfine --style none --warmup 1 --runs "$runs" --prepare "$prepare" \
            --export-csv "$csv" "$cmd" >/dev/null 2>"$work/hyperfine.err"; then
            cat "$work/hyperfine.err" >&2
            return 1
        fi
        awk -F, 'NR == 2 { printf "%.4f %.4f\n", $4, $7 }' "$csv"
        return
    fi
    local times=() start end i
    for ((i = 0; i <= runs; i++)); do
        eval "$prepare"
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
    if [ "$set" = 100000 ]; then
        eval "$clean_cmd"
        read -r merge_anon merge_resident < <(peak_memory_mib "$tav" base.wad patch.wad out.wad)
    fi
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
echo "peak anonymous memory of the 100000-lump merge: $merge_anon MiB (peak resident set with" \
    "the mapped inputs' pages: $merge_resident MiB)"

# Compile: a control file naming every resource file, compiled and merged into
# an empty base WAD, against a copy of all the files it reads into one.
rm -rf "$work/set"
compile_cmd="\"$tav\" EMPTY.wad BENCH.RES out.wad >/dev/null 2>&1"
compile_clean_cmd="rm -f out.wad out.WAD BENCH.WAD copy.out"
file_copy_cmd="xargs cat < FILES.txt > copy.out"
# The merge half of the run on its own, from the WAD the compile left.
merge_only_cmd="\"$tav\" EMPTY.wad BENCH.WAD out.wad >/dev/null 2>&1"
merge_only_clean_cmd="rm -f out.wad out.WAD"

echo
echo "Compile: tav EMPTY.wad BENCH.RES out.wad; copy: cat of BENCH.RES and every file it names into one"
printf '%-6s %9s %9s %11s %11s %12s %10s %9s %9s %9s\n' scale "copy med" "copy min" "compile med" \
    "compile min" compile/copy "merge med" "in MiB" "WAD MiB" "out MiB"
declare -A compile_median
for scale in 1 10; do
    dir=$work/resources
    rm -rf "$dir"
    summary=$("$resource_maker" "$dir" "$scale")
    cd "$dir"
    printf 'PWAD\0\0\0\0\14\0\0\0' >EMPTY.wad
    xargs cat <FILES.txt >/dev/null
    if ! eval "$compile_cmd"; then
        echo "tav failed on the resources of scale $scale" >&2
        exit 1
    fi
    out=$(ls out.[wW][aA][dD])
    in_bytes=$(xargs stat -c %s <FILES.txt | awk '{ s += $1 } END { print s }')
    wad_bytes=$(size_of BENCH.WAD)
    out_bytes=$(size_of "$out")
    read -r copy_med copy_min < <(time_command "$file_copy_cmd" "$compile_clean_cmd")
    read -r compile_med compile_min < <(time_command "$compile_cmd" "$compile_clean_cmd")
    eval "$compile_cmd"
    read -r merge_med _ < <(time_command "$merge_only_cmd" "$merge_only_clean_cmd")
    cp BENCH.WAD "$work/bmp-$scale.wad"  # the WAD the PNG compile must equal
    compile_median[$scale]=$compile_med
    printf '%-6s %9s %9s %11s %11s %12s %10s %9s %9s %9s\n' "$scale" "$copy_med" "$copy_min" \
        "$compile_med" "$compile_min" \
        "$(awk -v m="$compile_med" -v c="$copy_med" 'BEGIN { printf "%.2f%s", m / c, m / c <= 1.5 ? "" : "!" }')" \
        "$merge_med" "$(mb "$in_bytes")" "$(mb "$wad_bytes")" "$(mb "$out_bytes")"
    echo "       ${summary#BENCH.RES: }"
    if [ "$scale" = 10 ]; then
        eval "$compile_clean_cmd"
        read -r run_anon run_resident < <(peak_memory_mib "$tav" EMPTY.wad BENCH.RES out.wad)
        read -r merge_only_anon merge_only_resident < <(peak_memory_mib "$tav" EMPTY.wad BENCH.WAD out.wad)
        # An output in a folder that does not exist can't be created once the
        # compile is done, so the run stops before the merge: the compile's
        # own peak.
        rm -f BENCH.WAD
        read -r compile_anon compile_resident < <(peak_memory_mib "$tav" EMPTY.wad BENCH.RES no-such-folder/out.wad)
        [ -f BENCH.WAD ] || { compile_anon=n/a; compile_resident=n/a; }
    fi
    eval "$compile_clean_cmd"
    cd "$work"
done

echo
awk -v big="${compile_median[10]}" -v small="${compile_median[1]}" 'BEGIN {
    r = big / small
    printf "compile time at scale 10 / at scale 1: %.2f (target <= 12: %s)\n", r, r <= 12 ? "met" : "MISSED"
}'
if [ "$run_anon" != n/a ]; then
    awk -v p="$run_anon" 'BEGIN {
        printf "peak anonymous memory at scale 10: %.1f MiB (target < 64: %s)\n", p, p < 64 ? "met" : "MISSED"
    }'
    echo "  the compile alone $compile_anon MiB; the merge of the compiled WAD alone" \
        "$merge_only_anon MiB; peak resident set, with the mapped input's pages:" \
        "$run_resident MiB (the compile alone $compile_resident, the merge alone $merge_only_resident)"
else
    echo "peak memory at scale 10: n/a (no /proc)"
fi
echo "compile/copy: medians, target <= 1.5 (! marks a miss); the copy reads every file once and"
echo "writes one file of their size; tav reads them, writes the compiled WAD, then merges it into"
echo "the output (merge med: that merge alone, from the compiled WAD); sounds stay at 100 and"
echo "levels at 8 x scale (at most 99) at every scale"

# PNG: the same pixels as 8-bit RGBA PNG files, half named in the control
# file and half found as NAME.PNG where NAME.BMP is missing.
echo
echo "PNG: the same compile with every picture an RGBA PNG file; copy: cat of its own files"
printf '%-6s %9s %9s %11s %11s %12s %9s %8s %9s %9s\n' scale "copy med" "copy min" "compile med" \
    "compile min" compile/copy "BMP med" PNG/BMP "in MiB" "same WAD"
for scale in 1 10; do
    dir=$work/resources
    rm -rf "$dir"
    if ! summary=$("$resource_maker" "$dir" "$scale" png); then
        echo "no PNG files made (a build without PNG support?): the PNG rows are left out"
        break
    fi
    cd "$dir"
    printf 'PWAD\0\0\0\0\14\0\0\0' >EMPTY.wad
    xargs cat <FILES.txt >/dev/null
    if ! eval "$compile_cmd"; then
        echo "tav failed on the PNG resources of scale $scale" >&2
        exit 1
    fi
    if cmp -s BENCH.WAD "$work/bmp-$scale.wad"; then same=yes; else same=NO; fi
    in_bytes=$(xargs stat -c %s <FILES.txt | awk '{ s += $1 } END { print s }')
    read -r copy_med copy_min < <(time_command "$file_copy_cmd" "$compile_clean_cmd")
    read -r compile_med compile_min < <(time_command "$compile_cmd" "$compile_clean_cmd")
    bmp_med=${compile_median[$scale]}
    printf '%-6s %9s %9s %11s %11s %12s %9s %8s %9s %9s\n' "$scale" "$copy_med" "$copy_min" \
        "$compile_med" "$compile_min" \
        "$(awk -v m="$compile_med" -v c="$copy_med" 'BEGIN { printf "%.2f", m / c }')" "$bmp_med" \
        "$(awk -v p="$compile_med" -v b="$bmp_med" 'BEGIN { printf "%.2f%s", p / b, p / b <= 3 ? "" : "!" }')" \
        "$(mb "$in_bytes")" "$same"
    echo "       ${summary#BENCH.RES: }"
    eval "$compile_clean_cmd"
    cd "$work"
done
echo "PNG/BMP: compile medians, target <= 3 (! marks a miss); tav inflates each PNG and matches"
echo "every pixel to the palette; same WAD: the compiled WAD equals the BMP compile's byte for byte"

# Extract: `tav /D:x freedoom2.wad` (BMP pictures) and `tav /A /D:x ...` (PNG),
# against `cp -r` of the tree the BMP extraction writes, and the peak memory
# of each; skipped without freedoom2.wad.
iwad=/usr/share/games/doom/freedoom2.wad
echo
if [ ! -r "$iwad" ]; then
    echo "Extract: no $iwad here, the extraction rows are left out"
else
    cd "$work"
    rm -rf x copy
    cat "$iwad" >/dev/null
    "$tav" /D:x "$iwad" >/dev/null 2>&1 || { echo "tav failed to extract $iwad" >&2; exit 1; }
    tree_bytes=$(du -sb x | cut -f1)
    tree_files=$(find x -type f | wc -l)
    read -r cp_med cp_min < <(time_command "cp -r x copy" "rm -rf copy")
    read -r bmp_med bmp_min < <(time_command "\"$tav\" /D:y \"$iwad\" >/dev/null 2>&1" "rm -rf y")
    read -r png_med png_min < <(time_command "\"$tav\" /A /D:y \"$iwad\" >/dev/null 2>&1" "rm -rf y")
    rm -rf y
    read -r bmp_anon _ < <(peak_memory_mib "$tav" /D:y "$iwad")
    rm -rf y
    read -r png_anon _ < <(peak_memory_mib "$tav" /A /D:y "$iwad")
    rm -rf y copy
    echo "Extract: tav /D:x freedoom2.wad (BMP) and tav /A /D:x (PNG); copy: cp -r of the BMP tree"
    echo "  ($tree_files files, $(mb "$tree_bytes") MiB)"
    printf '%-5s %9s %9s %9s %9s %10s %12s\n' kind "cp med" "cp min" "tav med" "tav min" tav/cp "anon MiB"
    printf '%-5s %9s %9s %9s %9s %10s %12s\n' BMP "$cp_med" "$cp_min" "$bmp_med" "$bmp_min" \
        "$(awk -v t="$bmp_med" -v c="$cp_med" 'BEGIN { printf "%.2f%s", t / c, t / c <= 1.5 ? "" : "!" }')" "$bmp_anon"
    printf '%-5s %9s %9s %9s %9s %10s %12s\n' PNG "$cp_med" "$cp_min" "$png_med" "$png_min" \
        "$(awk -v t="$png_med" -v c="$cp_med" 'BEGIN { printf "%.2f%s", t / c, t / c <= 3 ? "" : "!" }')" "$png_anon"
    echo "tav/cp: medians, target <= 1.5 for BMP and <= 3 for PNG (! marks a miss); memory target < 64 MiB"
fi

# Check: `tav /R freedoom2.wad` and `tav /R:boom freedoom2.wad` against a
# plain read of the same file into memory (dd to /dev/null); skipped without
# freedoom2.wad.
echo
if [ ! -r "$iwad" ]; then
    echo "Check: no $iwad here, the check rows are left out"
else
    cd "$work"
    cat "$iwad" >/dev/null
    read_cmd="dd if=\"$iwad\" of=/dev/null bs=1M status=none"
    read -r read_med read_min < <(time_command "$read_cmd" ":")
    echo "Check: tav /R freedoom2.wad and tav /R:boom; read: dd of the file to /dev/null"
    printf '%-8s %9s %9s %9s %9s %10s\n' target "read med" "read min" "tav med" "tav min" tav/read
    for option in /R /R:boom; do
        read -r check_med check_min < <(time_command "\"$tav\" $option \"$iwad\" >/dev/null 2>&1" ":")
        printf '%-8s %9s %9s %9s %9s %10s\n' "$option" "$read_med" "$read_min" "$check_med" \
            "$check_min" \
            "$(awk -v t="$check_med" -v r="$read_med" 'BEGIN { printf "%.2f%s", t / r, t / r <= 2 ? "" : "!" }')"
    done
    echo "tav/read: medians, target <= 2 (! marks a miss); the check exits 0 on freedoom2.wad, whose"
    echo "warnings it prints"
fi
