# SPDX-License-Identifier: MIT
# Shared by ./run and ./test: install what is missing, then configure and build.
# Sourced, not run.

wyndle_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages the build and the window need on Debian 12.
wyndle_build_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev
  fonts-noto-cjk qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools
)

wyndle_ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  # Update the package lists at most once per run, and only when something is missing.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null || return 1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

wyndle_jobs() {
  nproc 2>/dev/null || echo 2
}

# wyndle_configure BUILD_DIR [cmake options...]: configures once; later runs
# reuse the folder (options given then are applied too).
wyndle_configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$wyndle_root" -B "$dir" -G Ninja "$@"
  elif [ $# -gt 0 ]; then
    cmake "$dir" "$@" >/dev/null
  fi
}

# wyndle_build BUILD_DIR [cmake options...]: configures and builds everything.
wyndle_build() {
  wyndle_configure "$@" || return 1
  cmake --build "$1" -j "$(wyndle_jobs)"
}
