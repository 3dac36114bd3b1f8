#!/usr/bin/env bash
# brelmont_reports.sh CAPTURE MEDIA_DIR CORPUS_DIR: runs brelmont-capture as
# a child in copies of the media, each copy with textures spoiled as the table
# says. Each spoiled file is named once on stderr with its reason and the
# frame is still drawn (exit 0, PNG written). Then a capture that cannot be
# written must end with status 1 and name the file and the reason.
set -uo pipefail
capture=$1 media=$2 corpus=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy outside the build tree, so its texture search finds only the copies.
mkdir -p "$work/bin" && cp "$capture" "$work/bin/" && capture=$work/bin/$(basename "$capture")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# file | how it is spoiled | the line expected on stderr
spoil() {  # spoil DIR FILE HOW
  case "$3" in
    missing) rm -f "$1/$2" ;;
    empty) : > "$1/$2" ;;
    folder) rm -f "$1/$2"; mkdir "$1/$2" ;;
    truncated) head -c 30 "$media/$2" > "$1/$2" ;;
    colour-mapped) cp "$corpus/mapped.tga" "$1/$2" ;;
  esac
}
cases=(
  "water.tga|missing|\"water.tga\": no such file or directory"
  "rails.tga|empty|\"rails.tga\": empty file"
  "pool.tga|folder|\"pool.tga\": a folder, not a file"
  "windows.tga|truncated|\"windows.tga\": damaged TGA file"
  "support.tga|colour-mapped|\"support.tga\": 8-bit image"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file how line <<<"$entry"
  dir=$work/$how
  mkdir -p "$dir" && cp "$media"/*.tga "$dir"/
  spoil "$dir" "$file" "$how"
  (cd "$dir" && "$capture" --frames 2 --size 160x120 "$dir/frame.png" >/dev/null 2>"$dir/stderr.txt")
  status=$?
  [ $status -eq 0 ] || fail "$how $file: exit status $status"
  [ -s "$dir/frame.png" ] || fail "$how $file: no frame written"
  count=$(grep -cF -- "$line" "$dir/stderr.txt")
  [ "$count" -eq 1 ] || fail "$how $file: expected '$line' once on stderr, got: $(cat "$dir/stderr.txt")"
  others=$(grep -c '\.tga"' "$dir/stderr.txt")
  [ "$others" -eq 1 ] || fail "$how $file: other textures named too: $(cat "$dir/stderr.txt")"
done

# Unwritable outputs: a folder, and a path under a plain file.
dir=$work/unwritable
mkdir -p "$dir" && cp "$media"/*.tga "$dir"/ && : > "$dir/plain"
for out in "$dir|Is a directory" "$dir/plain/frame.png|Not a directory"; do
  IFS='|' read -r path reason <<<"$out"
  err=$(cd "$dir" && "$capture" --frames 1 --size 160x120 "$path" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 1 ] || fail "capture to $path: exit status $status, expected 1"
  grep -qF "brelmont-capture: cannot write $path: $reason" <<<"$err" || fail "capture to $path said: $err"
done
[ $failed -eq 0 ] && echo "textures named with their reasons; unwritable captures fail"
exit $failed
