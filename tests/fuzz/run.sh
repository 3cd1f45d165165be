#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR for SECONDS each, all at once, on scratch
# copies of tests/fuzz/corpus/<target> (the committed seeds stay as they are).
# Any crash, leak, sanitizer report, timeout or memory blow-up fails the run;
# the input that caused it is kept in BUILD_DIR/fuzz-findings/<target>/.
# The mutations follow FUZZ_SEED (1 unless set), so a run in CI retraces the
# ground already covered here; set another seed to explore further.
#   tests/fuzz/run.sh BUILD_DIR SECONDS
set -uo pipefail
build=$(cd "$1" && pwd)   # absolute: a target may change its working directory
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

targets=(sound data_files)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t" "$build/fuzz-findings/$t"
  cp "$here/corpus/$t/"* "$scratch/$t/"
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  "$build/fuzz_$t" "$scratch/$t" "${dict[@]}" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$t/" \
    >"$scratch/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$t.log")
    echo "fuzz_$t: ${runs:-?} inputs in ${seconds} s, no findings"
  else
    failed=1
    echo "fuzz_$t: FAILED; its log follows, the input is in $build/fuzz-findings/$t/"
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' "$scratch/$t.log" | tail -60
  fi
done
exit $failed
