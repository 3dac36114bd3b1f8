#!/usr/bin/env bash
# usage: check_layering.sh BUILD_DIR SOURCE_DIR EXPECT:TARGET:HEADER...
# Builds each probe target; a "forbidden" one must fail because HEADER is not
# found, an "allowed" one must build. Then no source may include by a
# relative path, and no platform source outside d3d10/ may call GL. Prints
# every wrong row and fails if there is one.
set -uo pipefail
build=$1 source=$2
shift 2
wrong=0
for row in "$@"; do
  IFS=: read -r expect target header <<<"$row"
  output=$(cmake --build "$build" --target "$target" 2>&1)
  status=$?
  case "$expect" in
    allowed)
      if [ $status -ne 0 ]; then
        echo "WRONG: $target should build (it includes $header):"; echo "$output"; wrong=1
      fi ;;
    forbidden)
      if [ $status -eq 0 ]; then
        echo "WRONG: $target built, but it includes $header against the layering"; wrong=1
      elif ! grep -q -e "$header: No such file or directory" -e "'$header' file not found" <<<"$output"; then
        echo "WRONG: $target failed, but not for want of $header:"; echo "$output"; wrong=1
      else
        echo "ok: $target cannot include $header"
      fi ;;
    *) echo "WRONG: unknown expectation '$expect' for $target"; wrong=1 ;;
  esac
done

relative=$(cd "$source" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\.\.?/' \
  --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
  brelmont common platform korvane tools tests bench fuzz)
if [ -n "$relative" ]; then
  echo "WRONG: relative includes step around the layering:"; echo "$relative"; wrong=1
fi

# GL is spoken in platform/d3d10/ alone (the device, its state cache, the
# overlay the GUI draws with); the layers above go through it.
gl_allowed='^platform/d3d10/'
gl_calls=$(cd "$source" && grep -rnE '(^|[^A-Za-z0-9_])(gl[A-Z][A-Za-z0-9]*|epoxy_[a-z_]+)[[:space:]]*\(' \
  --include='*.cpp' --include='*.h' platform | grep -vE "$gl_allowed")
if [ -n "$gl_calls" ]; then
  echo "WRONG: GL called outside platform/d3d10/:"; echo "$gl_calls"; wrong=1
fi
exit $wrong
