#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, ASan + UBSan, libFuzzer) and runs each one for SECONDS
# (default 30) from its seed inputs in fuzz/corpus/NAME. A crash, a sanitizer report or a failed check
# stops the script with a non-zero status; the input that did it is kept in build/fuzz/findings/NAME/.
#
#   bash scripts/fuzz.sh                 # every target, 30 s each
#   bash scripts/fuzz.sh 300 save scene  # the named targets, 5 minutes each
#
# BUGSLING_FUZZ_SKIP="a b" leaves the named targets out of a run of every target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true

bash scripts/deps.sh --fuzz
# BUGSLING_WERROR=ON (as CI sets it) makes a clang-only warning fail the build too.
cmake --preset fuzz -DBUGSLING_WERROR="${BUGSLING_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz

build=build/fuzz
# One line per target: its name, then libFuzzer flags of its own.
declare -A own_flags=()
all=()
while read -r name flags; do
  [ -n "$name" ] || continue
  all+=("$name")
  own_flags[$name]="$flags"
done <"$build/fuzz_targets.txt"
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for t in "${all[@]}"; do
    case " ${BUGSLING_FUZZ_SKIP:-} " in *" $t "*) echo "== fuzz_$t skipped" ;; *) targets+=("$t") ;; esac
  done
fi

# The targets that read files write them to a scratch folder: memory is fastest.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Leaks fail a run too; a report names the input that made it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$t"
  [ -d "$seeds" ] || { echo "fuzz: no seed folder $seeds" >&2; exit 1; }
  # New inputs the run finds go to a folder of the build, so the seed folder stays as committed.
  found="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$found" "$findings"
  args=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1
        -artifact_prefix="$findings/")
  # shellcheck disable=SC2206 # the flags are words
  args+=(${own_flags[$t]:-})
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" "${args[@]}" "$found" "$seeds" >"$build/fuzz_$t.log" 2>&1; then
    tail -n 60 "$build/fuzz_$t.log" >&2
    echo "fuzz: fuzz_$t failed; the input is in $findings/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz_$t.log" || true
done
