#!/usr/bin/env bash
# ./run, ./test, bench/run, bench/compare and scripts/check-reproducible answer --help with their usage,
# exit 0 and build nothing (BUILD_DIR and COMPARE_DIR point at folders that must stay absent).
set -euo pipefail
root=$1
export BUILD_DIR=$(mktemp -d)/never-built
export COMPARE_DIR=$BUILD_DIR
for script in run test bench/run bench/compare scripts/check-reproducible; do
  out=$("$root/$script" --help) || { echo "FAIL: $script --help exited $?" >&2; exit 1; }
  grep -q "^usage: .*${script##*/}" <<<"$out" || { echo "FAIL: $script --help printed: $out" >&2; exit 1; }
  [ ! -e "$BUILD_DIR" ] || { echo "FAIL: $script --help configured $BUILD_DIR" >&2; exit 1; }
done
rm -rf "$(dirname "$BUILD_DIR")"
echo "every script answers --help"
