#!/usr/bin/env bash
# Writes Korvane's README screenshots into docs/screenshots/ from a build:
# the program's start view, and the model and the light turned by right- and
# middle-button drags that korvane-probe sends through the framework's
# message routing, each the third frame of a run with -quitafterframe and
# -capture.  Usage: tests/korvane/screenshots.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
build=$(cd "${1:-$BUILD_DIR}" && pwd)
out=$ROOT/docs/screenshots
mkdir -p "$out"
cd "$build/media"
with_display "$build/korvane/korvane" -quitafterframe:3 "-capture:$out/korvane-start.png"
with_display "$build/tests/korvane/korvane-probe" --drag-model 220,90 -quitafterframe:3 \
  "-capture:$out/korvane-model-turned.png" >/dev/null
with_display "$build/tests/korvane/korvane-probe" --drag-light 300,0 -quitafterframe:3 \
  "-capture:$out/korvane-light-turned.png" >/dev/null
say "Wrote $out/korvane-start.png, korvane-model-turned.png, korvane-light-turned.png"
