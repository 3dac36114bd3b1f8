#!/usr/bin/env bash
# usage: build_folders.sh SOURCE_ROOT
# The scripts' build folders: one that plain CMake configured with Makefiles
# is reused with its generator; a relative BUILD_DIR names a folder under the
# folder the script started in, wherever it goes later; a build folder made
# inside the source tree never shows in git status.
set -euo pipefail
source_root=$1
source "$(dirname "$0")/../../scripts/common.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Scratch folders of its own, gone when the script ends, however it ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/build-folders-XXXXXX")
inside=
trap 'rm -rf "$work" ${inside:+"$inside"}' EXIT
mkdir -p "$work/source"
cat > "$work/source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(BuildFolders NONE)
add_custom_target(say ALL COMMAND ${CMAKE_COMMAND} -E echo "built")
CMAKE
ROOT=$work/source  # the helpers configure $ROOT

cmake -S "$ROOT" -B "$work/plain" > /dev/null  # as the README's plain lines: Makefiles
configure_and_build "$work/plain" 2>/dev/null || fail "a folder plain CMake configured cannot be built again"
grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$work/plain/CMakeCache.txt" || fail "the generator changed"
configure_and_build "$work/fresh" 2>/dev/null
grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$work/fresh/CMakeCache.txt" || fail "a new folder does not get Ninja"

mkdir -p "$work/caller"
seen=$(cd "$work/caller" && BUILD_DIR=relative bash -c "source '$source_root/scripts/common.sh' && cd / && echo \$BUILD_DIR")
[ "$seen" = "$work/caller/relative" ] || fail "BUILD_DIR=relative became $seen"

if git -C "$source_root" rev-parse --git-dir > /dev/null 2>&1; then
  inside=$(mktemp -d "$source_root/scripts-test-XXXXXX")
  cmake -S "$source_root" -B "$inside" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF > /dev/null
  left=$(git -C "$source_root" status --porcelain --untracked-files=all -- "$inside")
  [ -z "$left" ] || fail "git status shows the build folder: $left"
fi
echo "build folders: generator kept, relative BUILD_DIR, none in git status"
