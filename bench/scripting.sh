#!/bin/bash
# Measures the scripting commands end to end through the built kelvari-cli:
# add, edit and delete of a recent case at 1M cases, dump of 1M cases,
# backup against `tar czf` of the same files, and merge of two 100k stores.
#   bench/scripting.sh BUILD_DIR [CASES]      (CASES defaults to 1000000)
# Needs about 5 GB in $TMPDIR. Prints one line per measurement (seconds).
set -e
build=${1:?usage: bench/scripting.sh BUILD_DIR [CASES]}
cases=${2:-1000000}
cli=$build/cli/kelvari-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

now() { date +%s.%N; }
took() { echo "$1 $(echo "$(now) - $2" | bc)"; }
best_of() {  # best_of LABEL N COMMAND...: the fastest of N runs
  local label=$1 n=$2 best=
  shift 2
  for _ in $(seq "$n"); do
    local t0=$(now)
    "$@" >/dev/null
    local t=$(echo "$(now) - $t0" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$label $best"
}

export KELVARI_HOME=$work/big
"$build/bench/write_bench_store" "$KELVARI_HOME" "$cases" >/dev/null
"$cli" list >/dev/null 2>&1 || true   # seeds the directory
echo "text of the case" > "$work/text.txt"
best_of "add at ${cases} cases" 5 "$cli" add --time 2026-12-22T10:00 --numbers 3 5 \
  --subject bench --text-file "$work/text.txt"
n=$("$cli" add --subject bench --text-file "$work/text.txt")
best_of "edit of the last case" 5 "$cli" edit "$n" --asker x
best_of "delete of the last case" 1 "$cli" delete "$n" --yes
t0=$(now); "$cli" dump > "$work/dump.jsonl"; took "dump of ${cases} cases" "$t0"
mkdir "$work/backups"
t0=$(now); "$cli" backup "$work/backups" >/dev/null 2>&1; took "backup of ${cases} cases" "$t0"
t0=$(now); (cd "$KELVARI_HOME" && tar czf "$work/plain.tar.gz" --exclude='*.LCK' .); \
  took "tar czf of the same files" "$t0"
ls -l "$work"/backups/*.tar.gz "$work/plain.tar.gz" | awk '{print "size", $5, $9}'
rm -rf "$work/dump.jsonl" "$work/backups" "$work/plain.tar.gz" "$KELVARI_HOME"

# Two 100k stores that share half their cases.
"$build/bench/write_bench_store" "$work/a" 100000 --seed 1 >/dev/null
"$build/bench/write_bench_store" "$work/b" 100000 --seed 2 >/dev/null
export KELVARI_HOME=$work/a
"$cli" list >/dev/null 2>&1 || true
t0=$(now); "$cli" merge "$work/b" --dry-run; took "merge --dry-run of two 100k stores" "$t0"
t0=$(now); "$cli" merge "$work/b"; took "merge of two 100k stores" "$t0"
t0=$(now); "$cli" merge "$work/b"; took "merge again (all the same)" "$t0"
