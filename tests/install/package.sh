#!/usr/bin/env bash
# usage: package.sh copy SOURCE DEST   copies the source tree (what git tracks,
#                                      and new files it does not ignore) to DEST
#        package.sh build SOURCE       builds the Debian package in SOURCE with
#                                      dpkg-buildpackage; the files land beside it
# JOBS bounds the build's parallel jobs (default 2).
set -euo pipefail
case "$1" in
  copy)
    mkdir -p "$3"
    if git -C "$2" rev-parse --git-dir >/dev/null 2>&1; then
      (cd "$2" && git ls-files -z --cached --others --exclude-standard |
         while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
         xargs -0 cp --parents -t "$3")
    else
      tar -C "$2" --exclude='./build' --exclude='./build-*' --exclude='./obj-*' -cf - . | tar -C "$3" -xf -
    fi ;;
  build)
    cd "$2" && DEB_BUILD_OPTIONS="parallel=${JOBS:-2}" dpkg-buildpackage -b -us -uc ;;
  *) echo "usage: package.sh copy SOURCE DEST | build SOURCE" >&2; exit 2 ;;
esac
