#!/usr/bin/env bash
# usage: names_bad_arguments.sh CAPTURE SDKMESH_INSPECT MESH
# A command line a tool does not understand ends with status 2 and a line on
# stderr naming what it did not understand; an index buffer the mesh lacks
# ends with status 1 and says so. None of these needs a display.
set -uo pipefail
capture=$1 inspect=$2 mesh=$3
unset DISPLAY WAYLAND_DISPLAY
failed=0
# program | arguments | exit status | the line expected on stderr
cases=(
  "$capture|--frobnicate out.png|2|brelmont-capture: --frobnicate: unknown option"
  "$capture|--frames|2|brelmont-capture: --frames: needs a value"
  "$capture|--frames zero out.png|2|brelmont-capture: --frames zero: not a count of 1 or more"
  "$capture|--view 1,2 out.png|2|brelmont-capture: --view 1,2: not four numbers X,Y,Z,HEADING"
  "$capture|one.png two.png|2|brelmont-capture: two.png: a second output file"
  "$capture||2|brelmont-capture: no OUT.png given"
  "$inspect|$mesh --frobnicate|2|sdkmesh-inspect: unknown option --frobnicate"
  "$inspect|$mesh --adjacency x|2|sdkmesh-inspect: --adjacency x: not an index buffer number"
  "$inspect|$mesh --adjacency|2|sdkmesh-inspect: --adjacency needs the number of an index buffer"
  "$inspect|$mesh $mesh|2|sdkmesh-inspect: a second file $mesh"
  "$inspect|$mesh --adjacency 99|1|sdkmesh-inspect: $mesh has no index buffer 99 (it has 1)"
  "$inspect|$mesh.missing --adjacency 0|1|sdkmesh-inspect: $mesh.missing does not load (DXUTERR_MEDIANOTFOUND)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r program arguments status expected <<<"$case"
  # shellcheck disable=SC2086  # the arguments split at blanks
  err=$("$program" $arguments 2>&1 >/dev/null)
  got=$?
  [ "$got" = "$status" ] || { echo "FAIL: $(basename "$program") $arguments: exit $got, not $status"; failed=1; }
  grep -qxF "$expected" <<<"$err" || { echo "FAIL: $(basename "$program") $arguments said: $err"; failed=1; }
done
[ "$failed" = 0 ] && echo "every bad command line is named"
exit $failed
