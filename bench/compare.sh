#!/usr/bin/env bash
# Times what a user waits for, for two builds side by side, with the peers:
#
#   bench/compare.sh OLD_BUILD NEW_BUILD
#
# Every headline row runs as whole processes (kelvari-cli of each build, grep
# and ripgrep over the same files), each writing to a pipe that is read and
# discarded (grep would stop at its first match on /dev/null). The commands
# of all rows take turns in every round, so that the two builds meet the
# same state of the machine; the table gives the median of the rounds with
# the fastest and slowest round, and the ratios new/old and new/ripgrep.
# A command the old build does not have shows "-".
#
# The stores are written once by NEW_BUILD's bench/write_bench_store into
# $KELVARI_BENCH_DATA (default /work/benchdata, outside the repository):
# $KELVARI_BENCH_CASES cases (default 1,000,000: about 870 MB of texts and
# the 468 MB index) for find, 10,000 cases for import. Remove them when done.
#
# Settings: KELVARI_BENCH_ROUNDS (default 11), KELVARI_BENCH_ROWS (a grep -E
# pattern over the row names: only those rows).
# Needs hyperfine, ripgrep and python3 (scripts/install-deps.sh --dev).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: bench/compare.sh OLD_BUILD NEW_BUILD" >&2
  exit 2
fi
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
for b in "$old" "$new"; do
  [ -x "$b/cli/kelvari-cli" ] || { echo "compare.sh: no $b/cli/kelvari-cli" >&2; exit 2; }
done
[ -x "$new/bench/write_bench_store" ] || { echo "compare.sh: no $new/bench/write_bench_store" >&2; exit 2; }
for tool in hyperfine rg python3 iconv; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/install-deps.sh --dev)" >&2; exit 2; }
done

data=${KELVARI_BENCH_DATA:-/work/benchdata}
cases=${KELVARI_BENCH_CASES:-1000000}
rounds=${KELVARI_BENCH_ROUNDS:-11}
only=${KELVARI_BENCH_ROWS:-.}
find_home=$data/find-$cases
import_home=$data/import-10000
plain_home=$data/plain
mkdir -p "$data" "$plain_home"
if [ ! -s "$find_home/Vantel.IDX" ]; then
  echo "writing $find_home ..." >&2
  "$new/bench/write_bench_store" "$find_home" "$cases" >&2
fi
if [ ! -s "$import_home/Vantel.IDX" ]; then
  "$new/bench/write_bench_store" "$import_home" 10000 >&2
fi
tsd=$data/import.tsd
[ -s "$tsd" ] || KELVARI_HOME=$find_home "$new/cli/kelvari-cli" export 2 "$tsd" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both builds see the same byte-for-byte environment; grep is at its fastest
# in the C locale, and kelvari-cli takes its arguments as UTF-8 in any.
export LC_ALL=C

# The code page 936 bytes of a word as a ripgrep pattern of byte escapes.
rg_bytes() { printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g'; }
# The same bytes in a file, one word a line, for grep -f.
grep_file() {
  local f=$work/words.$RANDOM$RANDOM
  for w in "$@"; do printf '%s\n' "$w" | iconv -f UTF-8 -t GBK; done >"$f"
  echo "$f"
}

dat=$find_home/Vantel.DAT
idx=$find_home/Vantel.IDX
rows=()
declare -A home cmd_old cmd_new cmd_grep cmd_rg
row() {  # name home kelvari-args grep-args rg-args
  echo "$1" | grep -qE "$only" || return 0
  rows+=("$1")
  home[$1]=$2
  cmd_old[$1]="$old/cli/kelvari-cli $3"
  cmd_new[$1]="$new/cli/kelvari-cli $3"
  cmd_grep[$1]=${4:+grep $4}
  cmd_rg[$1]=${5:+rg $5}
}
# find: kelvari-cli prints one line per case; grep and ripgrep print every
# matching line of the texts (for two words: lines with either).
row "find, rare word" "$find_home" "find 买房" "-F -f $(grep_file 买房) $dat" "'(?-u)$(rg_bytes 买房)' $dat"
row "find, absent word" "$find_home" "find 潜水艇" "-F -f $(grep_file 潜水艇) $dat" "'(?-u)$(rg_bytes 潜水艇)' $dat"
row "find, common word" "$find_home" "find 官鬼" "-F -f $(grep_file 官鬼) $dat" "'(?-u)$(rg_bytes 官鬼)' $dat"
row "find, ASCII any case" "$find_home" "find beijing" "-F -i beijing $dat" "-i -F beijing $dat"
row "find, phrase" "$find_home" "find 世爻持官鬼" "-F -f $(grep_file 世爻持官鬼) $dat" \
  "'(?-u)$(rg_bytes 世爻持官鬼)' $dat"
row "find, two words" "$find_home" "find 买房 迁坟" "-F -f $(grep_file 买房 迁坟) $dat" \
  "-e '(?-u)$(rg_bytes 买房)' -e '(?-u)$(rg_bytes 迁坟)' $dat"
row "find, text only" "$find_home" "find 买房 --field text" "-F -f $(grep_file 买房) $dat" \
  "'(?-u)$(rg_bytes 买房)' $dat"
# The index has no line ends: the peers count there instead of printing.
row "find, asker only" "$find_home" "find 王伟 --field asker" "-c -a -F -f $(grep_file 王伟) $idx" \
  "-c -a '(?-u)$(rg_bytes 王伟)' $idx"
# The floor under a search of every case: both files mapped and read once
# (the "new" column; bench/touch_store), on one thread and on eight.
floor_row() {  # name threads
  echo "$1" | grep -qE "$only" || return 0
  rows+=("$1")
  home[$1]=$find_home
  cmd_old[$1]=""
  cmd_new[$1]="$new/bench/touch_store $find_home $2"
  cmd_grep[$1]=""
  cmd_rg[$1]="rg -c '(?-u)\x00' $dat"
}
floor_row "floor: both files read once, 1 thread" 1
floor_row "floor: both files read once, 8 threads" 8
row "pattern search, whole range" "$plain_home" "search --patterns 悖格 --from 1915-06-01T00:00" "" ""
row "import" "$import_home" "import $tsd" "" ""
row "calendar" "$plain_home" "calendar 2026-12-22 10:00" "" ""

results=$work/times.tsv
: >"$results"
run_round() {  # round
  for r in "${rows[@]}"; do
    local names=() cmds=()
    for who in old new grep rg; do
      local c
      case $who in
        old) c=${cmd_old[$r]} ;; new) c=${cmd_new[$r]} ;;
        grep) c=${cmd_grep[$r]} ;; rg) c=${cmd_rg[$r]} ;;
      esac
      [ -n "$c" ] || continue
      # A command the old build does not have is left out of every round.
      if [ "$who" = old ] && [ -z "${old_ok[$r]:-}" ]; then
        local sub=${c#"$old/cli/kelvari-cli "}
        sub=${sub%% *}
        if "$old/cli/kelvari-cli" help 2>/dev/null | grep -qE "^  $sub( |\$)"; then
          old_ok[$r]=yes
        else
          old_ok[$r]=no
        fi
      fi
      [ "$who" = old ] && [ "${old_ok[$r]}" = no ] && continue
      names+=(-n "$who")
      cmds+=("$c")
    done
    KELVARI_HOME=${home[$r]} hyperfine -N -i --output=pipe --runs 1 --style none \
      --export-json "$work/round.json" "${names[@]}" "${cmds[@]}" >/dev/null 2>&1 || true
    python3 - "$work/round.json" "$r" "$1" >>"$results" <<'EOF'
import json, sys
for res in json.load(open(sys.argv[1]))["results"]:
    print("%s\t%s\t%s\t%.6f" % (sys.argv[3], sys.argv[2], res["command"], res["times"][0]))
EOF
  done
}
declare -A old_ok
echo "warming up (a round not counted) ..." >&2
run_round warmup
: >"$results"
for ((k = 1; k <= rounds; k++)); do
  echo "round $k of $rounds" >&2
  run_round "$k"
done

python3 - "$results" "$rounds" "$old" "$new" <<'EOF'
import collections, statistics, sys
times = collections.OrderedDict()
for line in open(sys.argv[1]):
    _, row, who, t = line.rstrip("\n").split("\t")
    times.setdefault(row, {}).setdefault(who, []).append(float(t) * 1000)

def cell(v):
    if not v:
        return "-"
    m = statistics.median(v)
    return "%.1f (%.1f-%.1f)" % (m, min(v), max(v))

def ratio(a, b):
    if not a or not b:
        return "-"
    return "%.2f" % (statistics.median(a) / statistics.median(b))

print("old: %s\nnew: %s\n%s rounds, ms: median (min-max) of whole processes writing to a pipe\n"
      % (sys.argv[3], sys.argv[4], sys.argv[2]))
head = ["row", "old", "new", "new/old", "grep", "ripgrep", "new/ripgrep"]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for row, w in times.items():
    print("| " + " | ".join([row, cell(w.get("old")), cell(w.get("new")),
                             ratio(w.get("new"), w.get("old")), cell(w.get("grep")),
                             cell(w.get("rg")), ratio(w.get("new"), w.get("rg"))]) + " |")
EOF
