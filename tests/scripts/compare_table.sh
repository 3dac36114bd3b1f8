#!/usr/bin/env bash
# bench/compare's table over hand-made rounds: medians, the direction of each
# figure, what is shown but never flagged, benchmarks one side lacks, errors,
# and the exit status; then bench/compare refuses a BASE that is no commit
# before building anything.
set -euo pipefail
root=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# entry NAME TIME [COUNTER=VALUE...]: one benchmark entry of Google Benchmark's JSON.
entry() {
  local name=$1 time=$2 extra=
  shift 2
  for counter in "$@"; do extra+=", \"${counter%%=*}\": ${counter#*=}"; done
  printf '{"name": "%s", "run_type": "iteration", "iterations": 10, "real_time": %s, "cpu_time": %s, "time_unit": "ms"%s}' \
    "$name" "$time" "$time" "$extra"
}
# round FILE ENTRY...: one program's output of one round.
round() {
  local file=$1
  shift
  local IFS=,
  printf '{"context": {}, "benchmarks": [%s]}\n' "$*" >"$file"
}

mkdir "$dir/runs"
for r in 1 2 3; do
  outlier=1.0
  [ $r = 2 ] && outlier=9.0  # the median ignores one wild round
  round "$dir/runs/base.bench-a.$r.json" \
    "$(entry pair 2.0 ratio=$outlier ours_ms=1.0 peer_ms=1.0 ours_MBps=100)" \
    "$(entry plain 10.0 gl_errors=0 mismatches=0 triangles=100)" \
    "$(entry gone 1.0)" \
    "$(printf '{"name": "broken", "run_type": "iteration", "error_occurred": true, "error_message": "no device"}')"
  round "$dir/runs/work.bench-a.$r.json" \
    "$(entry pair 3.0 ratio=1.06 ours_ms=1.04 peer_ms=2.0 ours_MBps=89)" \
    "$(entry plain 10.6 gl_errors=2 mismatches=0 triangles=150)" \
    "$(entry new 1.0)" \
    "$(entry broken 1.0)"
  round "$dir/runs/base.bench-old.$r.json" "$(entry only 1.0)"
done
status=0
out=$(python3 "$root/bench/compare-table.py" "$dir/runs" 2>"$dir/said") || status=$?
echo "$out"
[ $status = 2 ] || fail "exit status $status with figures worse, not 2"
# The ratio's change is inside the spread its wild round gives it.
grep -q "^4 figure(s) more than 5 % worse" "$dir/said" || fail "the summary says: $(cat "$dir/said")"
grep -q "^1 of them by less than their rounds' spread" "$dir/said" || fail "no word of the noisy one"

# row BENCHMARK FIGURE: the line of that figure.
row() { grep -E "^[^ ]+ $1 +$2 " <<<"$out" || fail "no row for $1 $2"; }
expect() {  # expect BENCHMARK FIGURE FLAG-OR-EMPTY [TEXT]
  local line
  line=$(row "$1" "$2")
  if [ -n "$3" ]; then
    grep -q "$3\$" <<<"$line" || fail "$1 $2 not marked $3: $line"
  else
    ! grep -qE 'WORSE$' <<<"$line" || fail "$1 $2 marked: $line"
  fi
  [ -z "${4:-}" ] || grep -q -- "$4" <<<"$line" || fail "$1 $2 lacks '$4': $line"
}
expect pair ratio WORSE "+6.0%"         # 1.0 (median, not the wild 9.0) to 1.06
expect pair ours_ms "" "+4.0%"          # worse, within 5 %
expect pair ours_MBps WORSE "-11.0%"    # a throughput is better higher
expect pair peer_ms "" "+100.0%"        # the peer's time is shown only
expect pair time_ms "" "+50.0%"         # so is the time of a run with the peer
expect plain time_ms WORSE "+6.0%"      # a plain benchmark's time is judged
expect plain gl_errors WORSE "from 0"   # faults where there were none
expect plain mismatches "" "+0.0%"
expect plain triangles "" "+50.0%"      # the size of the work
expect gone time_ms "" "missing in work"
expect new time_ms "" "missing in base"
expect only time_ms "" "missing in work"
grep -q "broken .*base: no device" <<<"$out" || fail "the base's error is not shown"
[ "$(grep -c 'WORSE$' <<<"$out")" = 4 ] || fail "not exactly four figures flagged"

# A higher threshold lets the same changes pass, all but faults where there
# were none; the same figures on both sides exit 0.
[ "$(python3 "$root/bench/compare-table.py" --threshold 200 "$dir/runs" | grep -c 'WORSE$')" = 1 ] ||
  fail "a threshold of 200 % flags other than the faults from 0"
mkdir "$dir/same"
for r in 1 2 3; do
  cp "$dir/runs/base.bench-a.$r.json" "$dir/same/base.bench-a.$r.json"
  cp "$dir/runs/base.bench-a.$r.json" "$dir/same/work.bench-a.$r.json"
done
python3 "$root/bench/compare-table.py" "$dir/same" >/dev/null || fail "equal sides exit $?"
mkdir "$dir/empty"
! python3 "$root/bench/compare-table.py" "$dir/empty" 2>/dev/null || fail "no results passes"

# A BASE that is no commit is refused before anything is built.
export COMPARE_DIR=$dir/compare
if err=$("$root/bench/compare" no-such-commit-here 2>&1); then fail "bench/compare took a bad BASE"; fi
grep -q "'no-such-commit-here' is not a commit" <<<"$err" || fail "bench/compare said: $err"
[ ! -e "$COMPARE_DIR" ] || fail "bench/compare made $COMPARE_DIR for a bad BASE"
echo "the comparison table judges each figure as documented"
