# Shared by ./run, ./test and ./bench: install what is missing, configure, build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# absolute PATH: PATH from the folder the script was started in, so that a
# relative BUILD_DIR still names the same folder after the script changes
# folders.
absolute() {
  case "$1" in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac
}
BUILD_DIR=$(absolute "${BUILD_DIR:-$ROOT/build}")
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# What the programs and tools need.
PACKAGES_RUN="build-essential cmake ninja-build pkg-config freeglut3-dev libx11-dev libglu1-mesa-dev libgl-dev
  libglfw3-dev libepoxy-dev libshaderc-dev glslang-dev libspirv-cross-c-shared-dev libstb-dev
  libimgui-dev nlohmann-json3-dev xvfb xauth"
# What tests, benchmarks and fuzzing add (the package test: debhelper and
# lintian; the man and desktop-entry checks: man-db, bsdextrautils' col and
# desktop-file-utils; the window-class check: x11-utils' xwininfo).
PACKAGES_TEST="libgtest-dev libbenchmark-dev libmeshoptimizer-dev clang clang-format libclang-rt-14-dev
  imagemagick python3-pil python3-numpy valgrind locales debhelper lintian man-db bsdextrautils
  desktop-file-utils x11-utils"

say() { printf '%s\n' "$*" >&2; }

ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "Installing missing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      say "error: these Debian packages are missing and neither root nor sudo is available to install them:"
      say "  ${missing[*]}"
      say "install them with: apt-get install ${missing[*]}"
      exit 1
    fi
  fi
  if ! { "${sudo[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; } >&2; then
    say "error: could not install these Debian packages: ${missing[*]}"
    exit 1
  fi
}

# configure DIR [cmake args...]: (re)configures DIR with these options. It runs
# on every call, so an option another script set differently before is
# replaced (a configured folder takes a second or two). A new folder gets
# Ninja; one configured before keeps the generator it has (plain `cmake -B
# build` picks Makefiles, and CMake refuses to switch).
configure() {
  local dir=$1; shift
  local generator=(-G Ninja)
  [ -f "$dir/CMakeCache.txt" ] && generator=()
  cmake -S "$ROOT" -B "$dir" "${generator[@]}" "$@" >&2
}

# configure_and_build DIR [cmake args...]: configures, then builds incrementally.
configure_and_build() {
  local dir=$1
  configure "$@" || return
  cmake --build "$dir" -j "$JOBS" >&2
}

# usage_of SCRIPT: prints the comment block at the top of SCRIPT (after the #! line).
usage_of() {
  sed -n '2,/^[^#]/{/^#/!d;s/^# \{0,1\}//;p}' "$1"
}

# with_display CMD...: runs CMD on the current display, or on a private Xvfb when there is none
# (-noreset: an X server resets when its last client leaves, and a window opened meanwhile fails).
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" "$@"
  fi
}
