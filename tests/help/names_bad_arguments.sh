#!/usr/bin/env bash
# usage: names_bad_arguments.sh CAPTURE SDKMESH_INSPECT MESH CLOTH_TRACE KORVANE BRELMONT
# A command line a tool does not understand ends with status 2 and a line on
# stderr naming what it did not understand (the value, where a value is
# wrong); an index buffer the mesh lacks ends with status 1 and says so; a
# framework option the run cannot go without ends it with status 1. None of
# these needs a display.
set -uo pipefail
capture=$1 inspect=$2 mesh=$3 trace=$4 korvane=$5 brelmont=$6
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
  "$capture|--mode 13 out.png|2|brelmont-capture: --mode 13: not a menu entry that draws (1 to 12)"
  "$capture|--mode 0 out.png|2|brelmont-capture: --mode 0: not a menu entry that draws (1 to 12)"
  "$capture|--mode 99 out.png|2|brelmont-capture: --mode 99: not a menu entry that draws (1 to 12)"
  "$capture|--version out.png|2|brelmont-capture: --version takes no other arguments"
  "$capture|--frames 1 out.png -display :77|2|brelmont-capture: -display: unknown option"
  "$capture|--frames 1 out.png -- -display :77|1|freeglut ($capture): failed to open display ':77'"
  "$trace|--idle x|2|cloth-trace: --idle x: not a count of 0 or more"
  "$trace|--idle -1|2|cloth-trace: --idle -1: not a count of 0 or more"
  "$trace|--mode 9x|2|cloth-trace: --mode 9x: not a menu value"
  "$trace|--idle|2|cloth-trace: --idle: needs a value"
  "$trace|--wind 3|2|cloth-trace: --wind: unknown argument"
  "$korvane|--version extra|2|korvane: --version takes no other arguments"
  "$brelmont|--version -display :0|2|brelmont: --version takes no other arguments"
  "$korvane|-quitafterframe:abc|1|Invalid value for -quitafterframe: abc (a number of frames, 0 or more)"
  "$korvane|-quitafterframe:-1|1|Invalid value for -quitafterframe: -1 (a number of frames, 0 or more)"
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
