#!/bin/bash
# Builds the fuzz targets when clang is present, replays every committed corpus input through
# its target, then runs each target for a short fixed number of fresh inputs. Any crash, leak
# or hang fails the script. Without clang it says so and succeeds.
set -euo pipefail
source "$(dirname "$0")/build.sh"
buildFuzzTargets || exit 0
runs=${FUZZ_REPLAY_RUNS:-2000}
status=0
for target in "${fuzzTargets[@]}"; do
    scratch="$fuzzBuild/replay/$target"
    rm -rf "$scratch"
    mkdir -p "$scratch"
    log="$fuzzBuild/replay/$target.log"
    # New inputs go to the scratch folder; the committed corpus is only read.
    if "$fuzzBuild/${target}_fuzzer" -seed=1 -runs="$runs" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$fuzzBuild/replay/$target-" "$scratch" "$fuzzCorpus/$target" \
        >"$log" 2>&1; then
        echo "fuzz $target: corpus and $runs runs passed"
    else
        echo "fuzz $target: FAILED, see $log" >&2
        tail -n 30 "$log" >&2
        status=1
    fi
done
exit $status
