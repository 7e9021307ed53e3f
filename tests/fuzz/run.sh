#!/usr/bin/env bash
# Runs the fuzz targets of build/fuzz (cmake --workflow --preset fuzz) for a
# fixed time each, several at once, and fails when any of them finds a crash,
# a hang, a leak or undefined behaviour.
#
#     tests/fuzz/run.sh [-t seconds] [-j jobs] [-o directory] [-b bin] [target...]
#
# Each target reads its seeds from tests/fuzz/corpus/<target> and keeps what it
# adds in <directory>/<target> (default build/fuzz/corpus), so the seeds in
# the tree never change.  Its log is <directory>/<target>.log; a finding is
# saved as <directory>/<target>-crash-..., -timeout-..., -leak-... or -oom-...
# Without targets, all of them run.  At most `jobs` run at once (default: the
# number of processors, at most 8).  The targets are taken from `bin`
# (default build/fuzz), so a copy can run while build/fuzz is rebuilt.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=60
jobs=$(nproc)
((jobs > 8)) && jobs=8
out=build/fuzz/corpus
bin=build/fuzz
while getopts "t:j:o:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    b) bin=$OPTARG ;;
    *) echo "usage: $0 [-t seconds] [-j jobs] [-o directory] [-b bin] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(wad texture bmp wave level_order sign control_line compile check lump)
fi

for t in "${targets[@]}"; do
  if [ ! -x "$bin/${t}_fuzz" ]; then
    echo "$bin/${t}_fuzz is missing: cmake --workflow --preset fuzz" >&2
    exit 2
  fi
done
mkdir -p "$out"
# Absolute, because the compile target works in a directory of its own, and
# libFuzzer saves a finding while the target runs.
out=$(realpath "$out")

# One target: its own corpus first (where libFuzzer adds), then the seeds.
# Its exit code goes to <target>.status.
run_one() {
  local t=$1 code=0
  local dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="$PWD/tests/fuzz/$t.dict")
  mkdir -p "$out/$t"
  nice "$bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/$t-" "${dict[@]}" \
    "$out/$t" "$PWD/tests/fuzz/corpus/$t" >"$out/$t.log" 2>&1 || code=$?
  echo "$code" >"$out/$t.status"
}

running=0
for t in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  rm -f "$out/$t.status"
  run_one "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$out/$t.status" 2>/dev/null)" = 0 ] || failed+=("$t")
  # libFuzzer's last status line: executions, coverage, features, corpus.
  status=$(grep -E '^#[0-9]+' "$out/$t.log" | tail -n 1 || true)
  printf '%-13s %s\n' "$t" "${status:-(no status line)}"
done

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "== $t found something; the end of $out/$t.log:"
    tail -n 40 "$out/$t.log"
  done
  exit 1
fi
