#!/usr/bin/env bash
# configure_and_build on one folder twice with different options: the second
# call's options must be in the cache and in what the build does.
set -euo pipefail
# A scratch folder of its own, gone when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/configure-twice-XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../../scripts/common.sh"
mkdir -p "$work/source"
cat > "$work/source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(ConfigureTwice NONE)
option(PICKED "an option the second call changes" OFF)
add_custom_target(say ALL COMMAND ${CMAKE_COMMAND} -E echo "PICKED is ${PICKED}")
CMAKE
ROOT=$work/source  # the helpers configure $ROOT

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect VALUE: the cache and the build agree on PICKED
  grep -qx "PICKED:BOOL=$1" "$work/build/CMakeCache.txt" || fail "cache does not hold PICKED=$1"
  cmake --build "$work/build" 2>&1 | grep -q "PICKED is $1" || fail "the build does not see PICKED=$1"
}

configure_and_build "$work/build" -DPICKED=ON 2>/dev/null
expect ON
configure_and_build "$work/build" -DPICKED=OFF 2>/dev/null
expect OFF
configure "$work/build" -DPICKED=ON 2>/dev/null
expect ON
echo "configure_and_build applies its options on every call"
