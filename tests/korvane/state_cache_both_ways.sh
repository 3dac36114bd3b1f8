#!/bin/bash
# Runs Korvane's frame tests, the effect-state and -input tests and the
# device's shader-stage tests and state-object tests (drawing without
# effects) with the GL state cache on and again with D3D10GL_STATE_CACHE=off;
# both runs must pass and every frame they drew (captures, stencils; colour,
# stencil and depth of the effect and state-object tests' frames; the
# shader-stage tests' back buffers) must be identical, byte for byte.
#
# usage: state_cache_both_ways.sh KORVANE_FRAME_TESTS FX_EFFECT_TEST SHADER_STAGES_TEST DEVICE_STATE_TEST
set -u
if [ "${1:-}" = --help ] || [ $# -ne 4 ]; then
  sed -n '2,/^[^#]/{/^#/!d;s/^# \{0,1\}//;p}' "$0"
  [ "${1:-}" = --help ]
  exit
fi
frame_tests=$1 effect_tests=$2 shader_tests=$3 device_tests=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

run_both() {  # name, command...
  local name=$1
  shift
  mkdir -p "$work/on/$name" "$work/off/$name"
  if ! env -u D3D10GL_STATE_CACHE FRAME_DUMP_DIR="$work/on/$name" "$@" >"$work/$name-on.log" 2>&1; then
    echo "FAIL: $name with the cache on"; tail -30 "$work/$name-on.log"; return 1
  fi
  if ! D3D10GL_STATE_CACHE=off FRAME_DUMP_DIR="$work/off/$name" "$@" >"$work/$name-off.log" 2>&1; then
    echo "FAIL: $name with the cache off"; tail -30 "$work/$name-off.log"; return 1
  fi
}

status=0
run_both frame "$frame_tests" || status=1
run_both effect "$effect_tests" --gtest_filter='EffectStates.*:EffectInput.*:EffectShadowVolume.*' || status=1
run_both shaders "$shader_tests" || status=1
run_both device "$device_tests" || status=1
[ $status -eq 0 ] || exit 1

compared=0
for name in frame effect shaders device; do
  on=$(cd "$work/on/$name" && ls | sort) off=$(cd "$work/off/$name" && ls | sort)
  if [ "$on" != "$off" ]; then
    echo "FAIL: the $name runs drew different frames:"; diff <(echo "$on") <(echo "$off"); exit 1
  fi
  # Each suite draws many frames: a handful means the dumps went missing.
  minimum=10
  [ $name = shaders ] && minimum=5
  if [ "$(echo "$on" | wc -w)" -lt $minimum ]; then echo "FAIL: the $name runs left too few frames"; exit 1; fi
  for file in $on; do
    if ! cmp -s "$work/on/$name/$file" "$work/off/$name/$file"; then
      echo "FAIL: $file differs with the cache off"; status=1
    fi
    compared=$((compared + 1))
  done
done
[ $status -eq 0 ] && echo "$compared frames identical with the cache on and off"
exit $status
