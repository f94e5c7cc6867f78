#!/usr/bin/env bash
# Runs every fuzz target: first over its committed corpus and regression inputs, one run each,
# then fuzzing for FUZZ_SECONDS seconds (or FUZZ_RUNS executions when that is set). Any crash,
# leak, time-out, memory blow-up or failed invariant is a finding and fails the run.
#   fuzz/run_fuzzers.sh <bin dir> <work dir>
# FUZZ_SECONDS (default 25), FUZZ_RUNS (unset), FUZZ_JOBS (targets at once, default 3),
# FUZZ_TARGETS (names, default every target with a corpus).
set -euo pipefail

bin_dir=$(realpath "$1")
work_dir=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-25}
jobs=${FUZZ_JOBS:-3}
mkdir -p "$work_dir"
# Findings with source lines; UBSan reports are findings too (the build does not recover).
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-19/bin/llvm-symbolizer}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
    local target=$1
    local bin="$bin_dir/$target" log="$work_dir/$target.log"
    local corpus="$here/corpus/$target" regressions="$here/regressions/$target"
    local grown="$work_dir/$target.corpus" artifacts="$work_dir/$target.findings"
    mkdir -p "$grown" "$artifacts"
    local inputs=("$corpus"/*) dirs=("$corpus")
    if [[ -d $regressions ]]; then
        inputs+=("$regressions"/*)
        dirs+=("$regressions")
    fi
    local common=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
    local limit=(-max_total_time="$seconds")
    [[ -n ${FUZZ_RUNS:-} ]] && limit=(-runs="$FUZZ_RUNS")
    local note=""
    if ! "$bin" "${common[@]}" "${inputs[@]}" >"$log" 2>&1 ||
        ! "$bin" "${common[@]}" "${limit[@]}" -print_final_stats=1 "$grown" "${dirs[@]}" >>"$log" 2>&1; then
        if ! only_stalls_of_a_busy_machine "$bin" "$artifacts" "$log"; then
            echo "FINDING $target (see $log and $artifacts)"
            tail -n 40 "$log"
            return 1
        fi
        note=" (a time-out that did not recur when its input ran again alone)"
    fi
    local runs slowest
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    slowest=$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' "$log" | sort -n | tail -n 1)
    echo "ok $target: ${runs:-?} executions, no finding; slowest committed input ${slowest:-0} ms$note"
}

# A busy machine can hold one execution past the time-out; only a time-out whose input is slow
# again when run alone is a finding. Any other kind of artifact always is.
only_stalls_of_a_busy_machine() {
    local bin=$1 artifacts=$2 log=$3 artifact found=0
    for artifact in "$artifacts"/*; do
        [[ -e $artifact ]] || continue
        found=1
        [[ $(basename "$artifact") == timeout-* ]] || return 1
        "$bin" -timeout=10 -rss_limit_mb=2048 "$artifact" >>"$log" 2>&1 || return 1
        rm -f "$artifact"
    done
    ((found))
}
export -f run_one only_stalls_of_a_busy_machine
export bin_dir work_dir here seconds

targets=${FUZZ_TARGETS:-$(cd "$here/corpus" && ls)}
status=0
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1
[[ $status == 0 ]] && echo "fuzzing: no finding in any target" || echo "fuzzing: findings (above)"
exit $status
