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
MINGW_TRIPLET=x86_64-w64-mingw32
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  nasm wine64 wine dpkg-dev libgtest-dev
  libstb-dev fonts-wqy-microhei qt6-translations-l10n qt6-base-dev-tools qt6-tools-dev
  qt6-l10n-tools zip unzip xvfb xauth curl
)

# The libraries' places that CMake remembers, forgotten at each configure: the
# prefixes are named by version, and a new version must not meet an old path.
WINDOWS_REFIND=(-U '*_INCLUDE_DIR' -U '*_LIBRARY' -U '*_LIBRARY_RELEASE' -U '*_LIBRARY_DEBUG')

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

# Debian's development suite as a deb-src entry, at the URI of the system's
# own Debian entry: for a source that the system's suites list but whose files
# the archive no longer serves.
windows_unstable_entries() {
  local uri
  uri="$(windows_source_entries |
    sed -n -e 's/^URIs: //p' -e 's/^deb-src \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' |
    grep -v -e security -e updates | head -n 1)"
  printf 'Types: deb-src\nURIs: %s\nSuites: unstable\nComponents: main\n' "$uri"
  printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
}

# Writes the private apt configuration in folder $1 over the deb-src entries
# that command $2 prints, makes it the one apt uses (APT_CONFIG), and reads its
# package lists (once a day).
windows_apt_config() {
  local apt="$1" entries="$2"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  "$entries" >"$apt/parts/deb-src.list.tmp"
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
    rm -rf "$apt/versions"
  fi
}

# The private apt configuration over the system's own suites.
windows_apt() {
  windows_apt_config "$WINDOWS_BUILD/apt" windows_source_entries
}

# The newest version of source package $1 whose files the archive still
# serves, every one of them: a mirror may list a security update whose files
# it does not hold, or a source whose tarballs it no longer has. Remembered
# until the lists are next read.
windows_source_version() {
  local memo version uri served
  memo="$(dirname "$APT_CONFIG")/versions/$1"
  if [ ! -s "$memo" ]; then
    mkdir -p "$(dirname "$memo")"
    for version in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -uVr); do
      served=1
      for uri in $(apt-get source --print-uris -qq "$1=$version" | sed -n "s/^'\([^']*\)'.*/\1/p"); do
        curl -sfI -o /dev/null "$uri" || { served=0; break; }
      done
      if [ "$served" -eq 1 ]; then
        echo "$version" >"$memo"
        break
      fi
    done
  fi
  [ -s "$memo" ] || { echo "no version of $1 can be fetched" >&2; return 1; }
  cat "$memo"
}

# Unpacks source package $1 at version $3 into $2 (replacing an earlier unpack).
windows_fetch_source() {
  local package="$1" into="$2" version="$3" work
  work="$WINDOWS_BUILD/sources/$package"
  rm -rf "$work" "$into"
  mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only "$package=$version" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  dpkg-source --no-check -x -q "$work"/*.dsc "$into" >/dev/null
}

# Configures source folder $1 for Windows in build folder $2 (Release, the
# further cmake arguments after $3), builds it and installs it into prefix $3.
windows_cmake_install() {
  local src="$1" build="$2" prefix="$3"
  shift 3
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$build" >/dev/null
  cmake --install "$build" >/dev/null
}

# libjpeg-turbo from Debian's source, static, into the cache's prefix.
windows_jpeg() {
  local version prefix
  version="$(windows_source_version libjpeg-turbo)"
  prefix="$WINDOWS_CACHE/libjpeg-turbo-$version"
  if [ ! -f "$prefix/lib/libjpeg.a" ]; then
    step "windows: building libjpeg-turbo $version (cached in $prefix)"
    windows_fetch_source libjpeg-turbo "$WINDOWS_BUILD/sources/libjpeg-turbo-src" "$version"
    windows_cmake_install "$WINDOWS_BUILD/sources/libjpeg-turbo-src" "$WINDOWS_BUILD/libjpeg-turbo" \
      "$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# zlib and libpng from Debian's sources, static, into one prefix in the cache
# (keyed by both versions): the import reads PNG through libpng directly.
windows_png() {
  local zlib_version png_version prefix src
  zlib_version="$(windows_source_version zlib)"
  png_version="$(windows_source_version libpng1.6)"
  prefix="$WINDOWS_CACHE/libpng-$png_version-zlib-$zlib_version"
  if [ ! -f "$prefix/lib/libpng16.a" ]; then
    step "windows: building zlib $zlib_version and libpng $png_version (cached in $prefix)"
    src="$WINDOWS_BUILD/sources/zlib-src"
    windows_fetch_source zlib "$src" "$zlib_version"
    # The static library alone, under the name the linker and FindZLIB look for.
    cmake -S "$src" -B "$WINDOWS_BUILD/zlib" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$WINDOWS_BUILD/zlib" --target zlibstatic >/dev/null
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$src/zlib.h" "$WINDOWS_BUILD/zlib/zconf.h" "$prefix/include/"
    cp "$WINDOWS_BUILD/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    src="$WINDOWS_BUILD/sources/libpng-src"
    windows_fetch_source libpng1.6 "$src" "$png_version"
    windows_cmake_install "$src" "$WINDOWS_BUILD/libpng" "$prefix" -DKELVARO_WINDOWS_PREFIX="$prefix" \
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# libsquish from Debian's source, static, into the cache's prefix: the DXT
# blocks of BLP2 and DDS textures. Its own CMake project, without OpenMP (it
# would only speed up its encoder, and would need libgomp's DLL beside the
# programs) and without SSE2 tuning, so its results do not depend on the CPU.
windows_squish() {
  local version prefix src
  version="$(windows_source_version libsquish)"
  prefix="$WINDOWS_CACHE/libsquish-$version"
  if [ ! -f "$prefix/lib/libsquish.a" ]; then
    step "windows: building libsquish $version (cached in $prefix)"
    src="$WINDOWS_BUILD/sources/libsquish-src"
    windows_fetch_source libsquish "$src" "$version"
    windows_cmake_install "$src" "$WINDOWS_BUILD/libsquish" "$prefix" \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_SQUISH_WITH_OPENMP=OFF -DBUILD_SQUISH_WITH_SSE2=OFF \
      -DBUILD_SQUISH_EXTRA=OFF
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# StormLib from Debian's source, static, into the cache's prefix: the maps'
# MPQ archives. The system's suites list stormlib but the archive serves its
# tarballs no longer, so its source comes from Debian's development suite
# (through a second private apt configuration) when they do not. Built with
# the copies of bzip2, LibTomCrypt and LibTomMath its source carries (its
# Windows build always takes those two) and against our zlib, in its UNICODE
# form: file names reach it as UTF-16, whatever the system's code page. One
# patch of ours (scripts/windows-patches) fits its source to a static link.
windows_storm() {
  local version patch prefix src prefixes
  version="$(windows_source_version stormlib 2>/dev/null)" || {
    windows_apt_config "$WINDOWS_BUILD/apt-unstable" windows_unstable_entries
    version="$(windows_source_version stormlib)"
  }
  patch="$ROOT/scripts/windows-patches/stormlib-last-error.patch"
  prefix="$WINDOWS_CACHE/stormlib-$version-$(sha256sum "$patch" | cut -c1-8)"
  if [ ! -f "$prefix/lib/libStormLib.a" ]; then
    step "windows: building StormLib $version (cached in $prefix)"
    src="$WINDOWS_BUILD/sources/stormlib-src"
    windows_fetch_source stormlib "$src" "$version"
    patch -d "$src" -p1 -s <"$patch"
    prefixes="$(IFS=';'; echo "${WINDOWS_PREFIXES[*]}")"
    windows_cmake_install "$src" "$WINDOWS_BUILD/stormlib" "$prefix" -DKELVARO_WINDOWS_PREFIX="$prefixes" \
      -DBUILD_SHARED_LIBS=OFF -DSTORM_UNICODE=ON -DSTORM_BUILD_TESTS=OFF
  fi
  windows_apt
  WINDOWS_PREFIXES+=("$prefix")
}

# Qt's base modules from Debian's qt6-base source, shared libraries, into the
# cache's prefix; Debian's own Qt of the same version runs the build's tools
# (moc, rcc, lrelease). Only what the programs use: no network, SQL, D-Bus,
# printing or XML, and Qt's own copies of zlib, libpng, libjpeg, FreeType,
# HarfBuzz and PCRE2 compiled in. About 25 minutes on two cores, once.
windows_qt() {
  local version prefix src build
  version="$(windows_source_version qt6-base)"
  prefix="$WINDOWS_CACHE/qt6-base-$version"
  if [ ! -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    step "windows: building Qt $version (cached in $prefix; about 25 minutes on two cores)"
    src="$WINDOWS_BUILD/sources/qt6-base-src"
    build="$WINDOWS_BUILD/qt6-base"
    windows_fetch_source qt6-base "$src" "$version"
    windows_cmake_install "$src" "$build" "$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DBUILD_SHARED_LIBS=ON \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
      -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_testlib=ON \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
      -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
      -DFEATURE_system_doubleconversion=OFF -DINPUT_opengl=desktop
  fi
  WINDOWS_QT="$prefix"
  WINDOWS_PREFIXES+=("$prefix")
}

# Debian's stb headers are plain C, the same for every target: a prefix that
# shows them (and nothing else of /usr/include) to the cross build.
windows_stb() {
  local prefix="$WINDOWS_CACHE/stb"
  if [ ! -e "$prefix/include/stb/stb_image.h" ]; then
    mkdir -p "$prefix/include"
    ln -sfn /usr/include/stb "$prefix/include/stb"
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
    windows_cmake_install /usr/src/googletest "$WINDOWS_BUILD/googletest" "$prefix"
  fi
  WINDOWS_PREFIXES+=("$prefix")
}

# The parts that need no Qt (the pixel core, the BLP library, PicLib.dll,
# the picture readers and the icon pipeline), cross-built with warnings as
# errors and their tests run under wine.
windows_core_test() {
  WINDOWS_PREFIXES=()
  windows_apt
  windows_jpeg
  windows_png
  windows_squish
  windows_storm
  windows_stb
  windows_gtest
  local build="$WINDOWS_BUILD/core"
  local prefixes
  prefixes="$(IFS=';'; echo "${WINDOWS_PREFIXES[*]}")"
  step "windows: cross-building the core in $build"
  # -O2, as the Linux build: GCC 12 at -O3 warns falsely on vector copies (array-bounds).
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    "${WINDOWS_REFIND[@]}" -DKELVARO_WINDOWS_PREFIX="$prefixes" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DKELVARO_CORE_ONLY=ON -DKELVARO_WERROR=ON -DKELVARO_BENCH=OFF >/dev/null
  cmake --build "$build"
  step "windows: PicLib.dll exports"
  local exports
  exports="$(x86_64-w64-mingw32-objdump -p "$build/src/blp/PicLib.dll" |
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

# The programs in Release, tests, benchmarks and art tools left out.
windows_release_build() {
  WINDOWS_PREFIXES=()
  windows_apt
  windows_jpeg
  windows_png
  windows_squish
  windows_storm
  windows_stb
  windows_qt
  WINDOWS_RELEASE="$WINDOWS_BUILD/release"
  local prefixes
  prefixes="$(IFS=';'; echo "${WINDOWS_PREFIXES[*]}")"
  step "windows: cross-building Kelvaro in $WINDOWS_RELEASE"
  # -O2: GCC 12 at -O3 warns falsely on vector copies (array-bounds).
  cmake -S "$ROOT" -B "$WINDOWS_RELEASE" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    "${WINDOWS_REFIND[@]}" -DKELVARO_WINDOWS_PREFIX="$prefixes" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DKELVARO_WERROR=ON -DKELVARO_TESTS=OFF -DKELVARO_TOOLS=OFF -DKELVARO_BENCH=OFF >/dev/null
  cmake --build "$WINDOWS_RELEASE" --target kelvaro kelvaro-cli piclib
}

# The DLLs a program or library imports, one name a line, lower case.
windows_imports() {
  "$MINGW_TRIPLET-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'
}

# The compiler's own copy of DLL $1 (its C++ and thread run-time), or nothing.
windows_compiler_file() {
  local path
  path="$("$MINGW_TRIPLET-g++-posix" -print-file-name="$1")"
  [ "$path" != "$1" ] && [ -f "$path" ] && echo "$path"
  return 0
}

# Copies into $1 the DLLs the files $2... import, and theirs in turn, that
# are ours or Qt's. The others must be Windows' own: wine has each of them,
# or the zip would not run.
windows_ship_imports() {
  local into="$1" file dll found system
  shift
  # Wine's own builds of Windows' DLLs as Debian's wine64 installs them, so
  # that the check needs no wine prefix made beforehand.
  system="/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
  local todo=("$@") seen=" "
  while [ ${#todo[@]} -gt 0 ]; do
    file="${todo[0]}"
    todo=("${todo[@]:1}")
    for dll in $(windows_imports "$file"); do
      case "$seen" in *" $dll "*) continue ;; esac
      seen+="$dll "
      # API sets: names the loader maps onto Windows' own DLLs.
      case "$dll" in api-ms-win-* | ext-ms-win-*) continue ;; esac
      found="$(find "$WINDOWS_QT/bin" "$WINDOWS_RELEASE" -maxdepth 4 -iname "$dll" -print -quit)"
      # The compiler's run-time, for a Qt built before its plugins were linked statically.
      [ -n "$found" ] || found="$(windows_compiler_file "$dll")"
      if [ -n "$found" ]; then
        cp "$found" "$into/"
        todo+=("$found")
        echo "  ships $(basename "$found") (imported by $(basename "$file"))"
      elif [ -z "$(find "$system" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "$(basename "$file") imports $dll, which is neither built here nor Windows' own" >&2
        return 1
      fi
    done
  done
}

# The folder the zip holds, then the zip: programs and data side by side, as
# the programs look for their data beside themselves.
windows_zip() {
  local version name stage plugins
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_RELEASE/CMakeCache.txt")"
  name="Kelvaro-$version-win64"
  stage="$WINDOWS_BUILD/$name"
  WINDOWS_ZIP="$WINDOWS_BUILD/$name.zip"
  step "windows: assembling $stage"
  rm -rf "$stage" "$WINDOWS_ZIP"
  mkdir -p "$stage"/{platforms,styles,imageformats,translations,docs,fonts,include,licenses}
  # The build's own install rules say what is ours; the zip lays it out flat.
  local installed="$WINDOWS_BUILD/installed"
  rm -rf "$installed"
  cmake --install "$WINDOWS_RELEASE" --prefix "$installed" >/dev/null
  cp "$installed/bin/kelvaro.exe" "$installed/bin/kelvaro-cli.exe" "$installed/bin/PicLib.dll" \
    "$stage/"
  cp "$installed/include/piclib.h" "$stage/include/"
  cp "$installed/share/kelvaro/docs/"* "$stage/docs/"
  # Plugins Qt loads by name: the window system (kelvaro-cli needs none), the
  # native look, and JPEG for the guide's and the dialogs' pictures.
  plugins="$WINDOWS_QT/plugins"
  cp "$plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$plugins/styles/"*.dll "$stage/styles/"
  cp "$plugins/imageformats/qjpeg.dll" "$stage/imageformats/"
  windows_ship_imports "$stage" "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  "$MINGW_TRIPLET-strip" --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  # Qt's own dialogs in Chinese (English needs none); the .qm files are the
  # same on every system.
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$stage/fonts/"
  local package
  for package in libqt6core6 libjpeg62-turbo libpng16-16 zlib1g libsquish0 libstorm9 fonts-wqy-microhei; do
    cp "/usr/share/doc/$package/copyright" "$stage/licenses/$package.txt"
  done
  (cd "$WINDOWS_BUILD" && zip -qr9X "$WINDOWS_ZIP" "$name")
  step "windows: $WINDOWS_ZIP ($(du -h "$WINDOWS_ZIP" | cut -f1))"
  (cd "$stage" && find . -type f | sort | xargs ls -l | awk '{ printf "  %9d %s\n", $5, $9 }')
}

# The zip's programs under wine, unpacked as a user would: kelvaro-cli's
# commands on the same fixtures as the Linux build's kelvaro-cli (a
# non-ASCII file name among them), their outputs compared, and kelvaro's
# window with a photograph, screenshot in $WINDOWS_BUILD/test/kelvaro-window.png.
windows_smoke_test() {
  local test="$WINDOWS_BUILD/test" unpacked
  rm -rf "$test"
  mkdir -p "$test/in"
  unzip -q "$WINDOWS_ZIP" -d "$test/unpacked"
  unpacked="$(echo "$test/unpacked"/Kelvaro-*)"
  step "windows: fixtures in $test/in"
  cp "$ROOT/docs/guide-photo.jpg" "$test/in/photo.jpg"
  /usr/bin/python3 "$ROOT/scripts/windows_smoke.py" fixtures "$test/in"
  ls "$test/in"
  local side
  for side in linux windows; do
    step "windows: kelvaro-cli's commands on $side"
    mkdir -p "$test/$side/out"
    (cd "$test/$side" && windows_cli_commands "$side" "$unpacked/kelvaro-cli.exe")
  done
  step "windows: outputs of Windows against Linux"
  /usr/bin/python3 "$ROOT/scripts/windows_smoke.py" compare "$test/linux" "$test/windows" "$BUILD/src/cli/kelvaro-cli"
  step "windows: kelvaro's window with a photograph (xvfb-run, wine)"
  local shot="$test/kelvaro-window.png"
  # A wine session the display-less runs above started has no display to
  # show a window on: the window waits for a session of its own, and two minutes at most.
  windows_run wineserver -w
  (cd "$test" && windows_run timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
    wine "$unpacked/kelvaro.exe" --press compose,build --screenshot kelvaro-window.png in/photo.jpg)
  /usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); print("screenshot", im.size, sys.argv[1]); sys.exit(im.size != (719, 329))' "$shot"
}

# One run of the smoke suite in the current folder, by the Linux build's
# kelvaro-cli or by the zip's under wine; each command's exit status and
# standard output are kept beside its files for the comparison.
windows_cli_commands() {
  local side="$1" exe="$2" n=0
  cli() {
    n=$((n + 1))
    local status=0
    if [ "$side" = linux ]; then
      "$BUILD/src/cli/kelvaro-cli" "$@" >"out/$n.stdout" || status=$?
    else
      windows_run wine "$exe" "$@" >"out/$n.stdout" || status=$?
    fi
    echo "$status" >"out/$n.status"
    printf '  %s: exit %s: kelvaro-cli %s\n' "$side" "$status" "$*"
  }
  local pictures=(../in/photo.jpg "../in/猫 照片.png" ../in/picture.tga ../in/pattern.bmp)
  cli make "${pictures[@]}" -o out/make --kinds all
  cli make ../in/picture.tga "../in/猫 照片.png" -o out/make-game --layout game --quality 60 -j 2
  cli make ../in/photo.jpg -o out/make-small --kinds btn,pasbtn --max-size 5000 --name 小图标
  cli previews "../in/猫 照片.png" out/previews
  cli previews ../in/photo.jpg out/previews-mode-a --overlay ../in/pattern.bmp --gradient 3 \
    --adjust gray,sharpen,rotate
  cli convert "../in/猫 照片.png" "out/猫 照片.blp" --alpha
  cli convert ../in/photo.jpg out/photo.blp --max-size 25000
  cli convert ../in/picture.tga out/picture.blp --quality 40
  # Never replaced without --force: the second one fails and changes nothing.
  cli convert ../in/pattern.bmp out/photo.blp
  cli convert ../in/pattern.bmp out/photo-forced.blp
  cli convert ../in/photo.jpg out/photo-forced.blp --force
  # A folder tree (a Chinese sub-folder, a file that is no picture) by workers.
  cli convert -r ../in -o out/tree -j 2 --alpha
  cli decode out/photo.blp out/photo-decoded.png
  cli decode "out/猫 照片.blp" "out/猫 照片 mip1.png" --mip 1
  cli info --json out/photo.blp "out/猫 照片.blp" ../in/photo.jpg "../in/猫 照片.png"
  cli info out/picture.blp ../in/pattern.bmp
  cli thumbnail ../in/picture.tga out/thumbnail.png -s 48
  cli info ../in/no-such-file.png
  # A folder map of each side's own: icons and a texture into it, then what
  # info says of it and what comes back out.
  local map="out/地图 Folder.w3x"
  mkdir -p "$map"
  printf 'map description' >"$map/war3map.w3i"
  cli make ../in/photo.jpg --into-map "$map" --kinds btn,dis --name 英雄
  cli convert ../in/picture.tga --into-map "$map" --map-folder 'war3mapImported\Icons'
  cli info "$map"
  cli extract "$map" '*.blp' -o out/extracted
  # An archive map likewise, the one the map fuzzer's seeds start from.
  local archive="out/地图 Archive.w3x"
  cp "$ROOT/fuzz/map/corpus/standard.w3x" "$archive"
  cli make ../in/photo.jpg --into-map "$archive" --kinds btn,dis --name 英雄
  cli convert ../in/picture.tga --into-map "$archive" --map-folder 'war3mapImported\Icons'
  cli info "$archive"
  cli extract "$archive" '*.blp' -o out/extracted-archive
}
