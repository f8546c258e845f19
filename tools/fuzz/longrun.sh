#!/bin/bash
# Long fuzzing: every target (or the ones named) runs until it has made its executions (10
# million) or its time is up, several at once. Working corpora, logs and any crash, leak or hang input
# stay in build-fuzz/longrun; the committed corpus seeds them and is not written.
#   tools/fuzz/longrun.sh [-s seconds per target (1800)] [-r executions (10000000; -1: no limit)]
#                         [-j parallel targets (4)] [target...]
set -euo pipefail
source "$(dirname "$0")/build.sh"
seconds=1800
runs=10000000
jobs=4
while getopts "s:r:j:" option; do
    case $option in
    s) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] && fuzzTargets=("$@")
buildFuzzTargets
out="$fuzzBuild/longrun"
mkdir -p "$out"

runOne() {
    local target=$1
    mkdir -p "$out/$target"
    local started=$SECONDS status=0
    "$fuzzBuild/${target}_fuzzer" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/$target-" \
        "$out/$target" "$fuzzCorpus/$target" >"$out/$target.log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log")
    local found
    found=$(find "$out" -maxdepth 1 -name "$target-*" | wc -l)
    echo "$target: ${runs:-?} executions in $((SECONDS - started)) s, exit $status, $found crash/leak/hang inputs" |
        tee "$out/$target.summary"
}
export -f runOne
export out seconds runs fuzzBuild fuzzCorpus
printf '%s\n' "${fuzzTargets[@]}" | xargs -P "$jobs" -I{} bash -c 'runOne {}'
cat "$out"/*.summary
! grep -qv "exit 0, 0 crash" "$out"/*.summary
