#!/usr/bin/env bash
# answers_help.sh PROGRAM...: each PROGRAM --help (Korvane also -help, -?)
# prints a usage on stdout, exits 0 and needs no display; with stdout on a
# full device it says so on stderr and exits 1.
set -uo pipefail
unset DISPLAY WAYLAND_DISPLAY
failed=0
check() {  # check PROGRAM ARG
  local out status
  out=$(timeout 20 "$1" "$2" 2>/dev/null)
  status=$?
  if [ $status -ne 0 ] || ! grep -q '^usage: ' <<<"$out"; then
    echo "FAIL: $(basename "$1") $2 exited $status, printed: ${out:0:200}" >&2
    failed=1
  fi
  local said
  said=$(timeout 20 "$1" "$2" 2>&1 >/dev/full)
  status=$?
  if [ $status -ne 1 ] || ! grep -q 'cannot write the output: No space left on device' <<<"$said"; then
    echo "FAIL: $(basename "$1") $2 >/dev/full exited $status, said: ${said:0:200}" >&2
    failed=1
  fi
}
for program in "$@"; do
  check "$program" --help
  if [ "$(basename "$program")" = korvane ]; then
    check "$program" -help
    check "$program" '-?'
    grep -q -- '-quitafterframe:N' <<<"$("$program" --help)" || { echo "FAIL: korvane --help lacks its options" >&2; failed=1; }
  fi
  if [ "$(basename "$program")" = brelmont ]; then
    grep -q 'Pool Transparency Off' <<<"$("$program" --help)" || { echo "FAIL: brelmont --help lacks its menu" >&2; failed=1; }
  fi
done
[ $failed -eq 0 ] && echo "$# programs answer --help"
exit $failed
