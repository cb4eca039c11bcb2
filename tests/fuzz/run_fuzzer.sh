# Runs one libFuzzer target for a bounded time on its seed corpus; any finding fails the test
# and stays in FINDINGS_DIR to be replayed (run the fuzzer with the file as its argument).
# Usage: run_fuzzer.sh FUZZER SEED_DIR SECONDS FINDINGS_DIR [DICTIONARY]
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3 findings=$4 dictionary=${5-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"
options=(-max_total_time="$seconds" -max_len=1024 -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$findings/")
[ -z "$dictionary" ] || options+=(-dict="$dictionary")

mkdir "$scratch/corpus"
status=0
"$fuzzer" "${options[@]}" "$scratch/corpus" "$seeds" >"$scratch/log" 2>&1 || status=$?
# The progress lines are noise; the report and the final figures are kept.
grep -v '^#[0-9]' "$scratch/log" | tail -n 80
[ "$status" = 0 ] || echo "finding written to $findings/" >&2
exit "$status"
