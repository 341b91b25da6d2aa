# Cross-building for 64-bit Windows with Debian's mingw-w64, and running the
# results under wine. Sourced after lib.sh, not run.
#
# Sources come from Debian's archive through `apt-get source`, with a private
# apt configuration under $WINDOWS_BUILD/apt whose deb-src entries copy the
# system's own deb entries (same URIs and suites): the system's apt set-up is
# never touched. What is built from them is cached outside the build folder,
# keyed by the source version, so a clean clone builds it only once.

WINDOWS_BUILD="$ROOT/build-windows"
WINDOWS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/kelvaro/windows"
WINDOWS_TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  nasm wine64 wine dpkg-dev libgtest-dev
)

# Runs a Windows program under wine in a private prefix, quietly.
windows_run() {
  WINEPREFIX="$WINDOWS_CACHE/wine" WINEDEBUG=-all "$@"
}

# The system's deb entries (one-line and deb822 forms) as deb-src entries.
windows_source_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && { sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f"; echo; }
  done
}

# Writes the private apt configuration and reads its package lists (once a day).
windows_apt() {
  local apt="$WINDOWS_BUILD/apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  windows_source_entries >"$apt/parts/deb-src.list.tmp"
  # Entries of the one-line form and the deb822 form go to files of their kind.
  grep '^deb-src ' "$apt/parts/deb-src.list.tmp" >"$apt/parts/deb-src.list" || true
  grep -v '^deb-src ' "$apt/parts/deb-src.list.tmp" >"$apt/parts/deb-src.sources" || true
  rm -f "$apt/parts/deb-src.list.tmp"
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/parts";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
CONF
  export APT_CONFIG="$apt/apt.conf"
  if [ -z "$(find "$apt/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
    step "windows: reading source lists (private apt configuration in $apt)"
    apt-get update -qq
  fi
}

# The version apt would fetch of source package $1.
windows_source_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}

# Unpacks source package $1 into $2 (replacing an earlier unpack).
windows_fetch_source() {
  local package="$1" into="$2" work
  work="$WINDOWS_BUILD/sources/$package"
  rm -rf "$work" "$into"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only "$package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  dpkg-source --no-check -x -q "$work"/*.dsc "$into" >/dev/null
}

# libjpeg-turbo from Debian's source, static, into the cache's prefix.
windows_jpeg() {
  local version prefix
  version="$(windows_source_version libjpeg-turbo)"
  prefix="$WINDOWS_CACHE/libjpeg-turbo-$version"
  if [ ! -f "$prefix/lib/libjpeg.a" ]; then
    step "windows: building libjpeg-turbo $version (cached in $prefix)"
    windows_fetch_source libjpeg-turbo "$WINDOWS_BUILD/sources/libjpeg-turbo-src"
    cmake -S "$WINDOWS_BUILD/sources/libjpeg-turbo-src" -B "$WINDOWS_BUILD/libjpeg-turbo" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
      -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$WINDOWS_BUILD/libjpeg-turbo" >/dev/null
    cmake --install "$WINDOWS_BUILD/libjpeg-turbo" >/dev/null
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# GoogleTest from the sources Debian's libgtest-dev ships, into the cache's prefix.
windows_gtest() {
  local version prefix
  version="$(dpkg-query -W -f='${Version}' libgtest-dev)"
  prefix="$WINDOWS_CACHE/googletest-$version"
  if [ ! -f "$prefix/lib/libgtest.a" ]; then
    step "windows: building GoogleTest $version (cached in $prefix)"
    cmake -S /usr/src/googletest -B "$WINDOWS_BUILD/googletest" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$WINDOWS_BUILD/googletest" >/dev/null
    cmake --install "$WINDOWS_BUILD/googletest" >/dev/null
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# The parts that need no Qt (the pixel core, the BLP library, PicLib.dll),
# cross-built with warnings as errors and their tests run under wine.
windows_core_test() {
  WINDOWS_PREFIXES=()
  windows_apt
  windows_jpeg
  windows_gtest
  local build="$WINDOWS_BUILD/core"
  local prefixes
  prefixes="$(IFS=';'; echo "${WINDOWS_PREFIXES[*]}")"
  step "windows: cross-building the core in $build"
  # -O2, as the Linux build: GCC 12 at -O3 warns falsely on vector copies (array-bounds).
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DKELVARO_WINDOWS_PREFIX="$prefixes" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DKELVARO_CORE_ONLY=ON -DKELVARO_WERROR=ON -DKELVARO_BENCH=OFF >/dev/null
  cmake --build "$build"
  step "windows: PicLib.dll exports"
  local exports
  exports="$(x86_64-w64-mingw32-objdump -p "$build/src/export/blp/PicLib.dll" |
    awk '/\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
         names && /^$/ { names = 0 }
         names { sub(/^.*\] /, ""); print }')"
  echo "$exports"
  if [ "$exports" != "PicConv" ]; then
    echo "PicLib.dll must export exactly PicConv" >&2
    return 1
  fi
  step "windows: core tests under wine"
  (cd "$build" && windows_run ctest --output-on-failure)
}
