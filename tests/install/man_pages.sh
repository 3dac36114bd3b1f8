#!/usr/bin/env bash
# usage: man_pages.sh MAN_DIR PROGRAM...
# Each PROGRAM's man page, MAN_DIR/<name>.1 as man renders it, holds what
# `PROGRAM --help` prints now, line for line (blanks aside): a page written
# from an older --help, or one that lost a line to troff, fails.
set -euo pipefail
man_dir=$1; shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  page=$man_dir/$name.1
  if [ ! -f "$page" ]; then
    echo "FAIL $name: no man page $page"; status=1; continue
  fi
  help=$("$program" --help)
  rendered=$(MANWIDTH=250 man --nh --nj -E UTF-8 -l "$page" 2>&1 | col -bx)
  if ! HELP=$help RENDERED=$rendered python3 - "$name" <<'PY'
import os, sys
norm = lambda text: [" ".join(line.split()) for line in text.splitlines() if line.strip()]
help, page = norm(os.environ["HELP"]), norm(os.environ["RENDERED"])
for start in range(len(page) - len(help) + 1):
    if page[start:start + len(help)] == help:
        sys.exit(0)
missing = next((line for line in help if line not in page), "(the lines are all there, not in one block)")
print(f"FAIL {sys.argv[1]}: the man page does not say what --help says; first line missing: {missing!r}")
sys.exit(1)
PY
  then status=1; else echo "ok $name"; fi
done
exit $status
