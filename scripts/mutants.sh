#!/usr/bin/env bash
# Plants, one at a time, the faults of tools/mutants/catalogue.txt in a copy
# of the committed tree, rebuilds, runs every test and says for each fault
# whether a test caught it and which. Run it before landing any change to a
# core rule; every fault must be caught.
#
#   scripts/mutants.sh              every fault of the catalogue
#   scripts/mutants.sh ID...        only these
#   scripts/mutants.sh --list       the faults, without running anything
#
# The copy is a detached git worktree of HEAD under $KELVARI_MUTANT_DIR
# (default /tmp/kelvari-mutants-<uid>), built in a build directory of its
# own beside it, so the working tree and build/ are never touched; commit
# what you want tested. Each fault is undone in the copy as soon as its tests
# have run, and on any exit (Ctrl-C included). $KELVARI_MUTANT_JOBS sets the
# parallel jobs (default 8). Exits non-zero when a fault is not caught, does
# not apply (its anchor moved: fix the catalogue) or does not build.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
catalogue="${KELVARI_MUTANT_CATALOGUE:-$root/tools/mutants/catalogue.txt}"
work="${KELVARI_MUTANT_DIR:-/tmp/kelvari-mutants-$(id -u)}"
jobs="${KELVARI_MUTANT_JOBS:-8}"
src="$work/src"
build="$work/build"
export LC_ALL=C

# --- The catalogue: "=== id" opens an entry, "about:" and "file:" lines
# describe it, and the lines after "--- find" and "--- replace" are the exact
# text to look for (once in the file) and what takes its place, up to the
# next entry. Lines before the first entry are comments.
ids=() abouts=() files=() finds=() replaces=()
parse_catalogue() {
  local line mode="" n=-1
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ $line == "=== "* ]]; then
      n=$((n + 1))
      ids[n]="${line#=== }" abouts[n]="" files[n]="" finds[n]="" replaces[n]=""
      mode=""
    elif ((n < 0)); then
      continue
    elif [[ $line == "--- find" ]]; then
      mode=find
    elif [[ $line == "--- replace" ]]; then
      mode=replace
    elif [[ -z $mode && $line == "about: "* ]]; then
      abouts[n]="${line#about: }"
    elif [[ -z $mode && $line == "file: "* ]]; then
      files[n]="${line#file: }"
    elif [[ $mode == find ]]; then
      finds[n]+="${finds[n]:+$'\n'}$line"
    elif [[ $mode == replace ]]; then
      # An empty replacement is written as nothing after "--- replace".
      if [[ -n ${replaces[n]} || -n $line ]]; then
        replaces[n]+="${replaces[n]:+$'\n'}$line"
      fi
    fi
  done <"$catalogue"
  # The blank lines that part the entries belong to none of them.
  local i
  for i in "${!ids[@]}"; do
    while [[ ${replaces[i]} == *$'\n' ]]; do replaces[i]="${replaces[i]%$'\n'}"; done
    while [[ ${finds[i]} == *$'\n' ]]; do finds[i]="${finds[i]%$'\n'}"; done
  done
}
parse_catalogue

if [[ ${1:-} == --list ]]; then
  for i in "${!ids[@]}"; do printf '%-28s %s\n' "${ids[i]}" "${abouts[i]}"; done
  exit 0
fi

wanted=("$@")
selected() {
  ((${#wanted[@]} == 0)) && return 0
  local w
  for w in "${wanted[@]}"; do [[ $w == "$1" ]] && return 0; done
  return 1
}
for w in "${wanted[@]}"; do
  found=0
  for i in "${!ids[@]}"; do [[ ${ids[i]} == "$w" ]] && found=1; done
  ((found)) || { echo "no fault $w in $catalogue" >&2; exit 2; }
done

mkdir -p "$work"
exec 9>"$work/lock"
flock -n 9 || { echo "another run uses $work" >&2; exit 2; }

# --- The copy: a detached worktree at HEAD; checking out only rewrites what
# changed, so the build in $build stays incremental from run to run.
head="$(git -C "$root" rev-parse HEAD)"
if [[ ! -e $src/.git ]]; then
  rm -rf "$src"
  git -C "$root" worktree prune
  git -C "$root" worktree add --detach "$src" "$head" >/dev/null || exit 2
fi
git -C "$src" checkout -q --force --detach "$head" || exit 2
git -C "$src" clean -qfdx -e build >/dev/null
[[ -n $(git -C "$root" status --porcelain --untracked-files=no) ]] &&
  echo "note: uncommitted changes in $root are not in the copy (it is HEAD, ${head:0:10})"

planted=""
restore() {
  if [[ -n $planted ]]; then
    git -C "$src" checkout -q -- "$planted"
    touch "$src/$planted"
    planted=""
  fi
}
trap 'restore' EXIT
trap 'restore; echo; echo "stopped; the copy is restored" >&2; exit 130' INT TERM

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARI_WERROR=OFF \
    -DKELVARI_BUILD_BENCH=OFF "${launcher[@]}" >"$work/configure.log" 2>&1 ||
    { echo "cannot configure; see $work/configure.log" >&2; exit 2; }
fi

build_and_test() {  # $1: log name; prints the failed tests, returns 1 when the build fails
  if ! cmake --build "$build" --parallel "$jobs" >"$work/$1.build.log" 2>&1; then
    return 1
  fi
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --parallel "$jobs" --timeout 600 \
    >"$work/$1.test.log" 2>&1)
  sed -n '/The following tests FAILED:/,$p' "$work/$1.test.log" |
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(.*\))$/\1/p' | sed 's/  *# *GetParam().*//'
  return 0
}

echo "baseline: HEAD ${head:0:10} built in $build"
if ! failed="$(build_and_test baseline)"; then
  echo "the unchanged tree does not build; see $work/baseline.build.log" >&2
  exit 2
fi
if [[ -n $failed ]]; then
  echo "the unchanged tree fails tests; see $work/baseline.test.log:" >&2
  echo "$failed" >&2
  exit 2
fi

results=()
bad=0
for i in "${!ids[@]}"; do
  selected "${ids[i]}" || continue
  id="${ids[i]}" file="${files[i]}"
  target="$src/$file"
  started=$SECONDS
  printf '%-28s ' "$id"
  if [[ ! -f $target ]]; then
    verdict="DOES NOT APPLY: no file $file"
  else
    content="$(cat "$target"; printf x)"
    content="${content%x}"
    find="${finds[i]}"
    rest="${content#*"$find"}"
    if [[ -z $find || $rest == "$content" ]]; then
      verdict="DOES NOT APPLY: the anchor is not in $file (the code moved?)"
    elif [[ $rest == *"$find"* ]]; then
      verdict="DOES NOT APPLY: the anchor is in $file more than once"
    else
      planted="$file"
      printf '%s' "${content%%"$find"*}${replaces[i]}$rest" >"$target"
      if ! failed="$(build_and_test "$id")"; then
        first_error="$(grep -m1 -E 'error|No space' "$work/$id.build.log" | cut -c1-160)"
        verdict="DOES NOT BUILD: ${first_error:-see $work/$id.build.log}"
      elif [[ -z $failed ]]; then
        verdict="NOT CAUGHT"
      else
        count=$(wc -l <<<"$failed")
        verdict="caught by $(head -3 <<<"$failed" | paste -sd, | sed 's/,/, /g')"
        ((count > 3)) && verdict+=" and $((count - 3)) more"
      fi
      restore
    fi
  fi
  [[ $verdict == caught* ]] || bad=1
  echo "$verdict ($((SECONDS - started)) s)"
  results+=("$id|${abouts[i]}|$verdict")
done

echo
echo "| fault | planted | result |"
echo "|---|---|---|"
for r in "${results[@]}"; do
  IFS='|' read -r id about verdict <<<"$r"
  echo "| $id | $about | $verdict |"
done
# Leave the build matching the unchanged tree for the next run.
cmake --build "$build" --parallel "$jobs" >/dev/null 2>&1
exit $bad
