# Shared steps of scripts/run and scripts/test. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

# Debian 12 packages the build, the tests, the art and the package (scripts/package) need.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libpng-dev libsquish-dev libstorm-dev zlib1g-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  fonts-wqy-microhei qt6-translations-l10n qt6-tools-dev qt6-l10n-tools python3 python3-pil xvfb xauth
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream shared-mime-info man-db
)

step() { printf '\n==> %s\n' "$*"; }

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are missing; does nothing when all are there.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    step "packages: all ${#@} present"
    return
  fi
  step "packages: installing ${missing[*]}"
  sudo_if_needed apt-get update -qq
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (first time only) and builds the one optimised build in build/.
build_main() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    step "configure: $BUILD (RelWithDebInfo, warnings as errors)"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_WERROR=ON
  fi
  step "build: $BUILD"
  cmake --build "$BUILD" "$@"
}
