#!/usr/bin/env bash
# check_format.sh ROOT: every C++ file git tracks is as the repository's
# .clang-format writes it.
set -euo pipefail
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
