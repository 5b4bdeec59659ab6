#!/usr/bin/env bash
# Fresh-machine set-up for _tavlin.
#
# Installs what a new Debian machine lacks, builds GLFW 3.4, raylib 6.0 and the OpenType
# Sanitizer 8.2.1 from Debian's source packages into a cached local prefix, finds CPython
# 3.13 and configures and builds the project. Safe to run again: finished steps are skipped.
#
# Usage: scripts/bootstrap.sh [BUILD_DIR] [extra CMake arguments...]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
shift || true
DEPS="$ROOT/.deps"
PREFIX="$DEPS/prefix"
JOBS="$(nproc)"

GLFW_VERSION="3.4"
RAYLIB_VERSION="6.0"
OTS_VERSION="8.2.1"
# Patches applied to raylib's sources after they are unpacked, in name order (byte order, as
# CMake's GLOB sorts them); the marker holds a hash of their contents, so a prefix built with
# another set is built again, and CMakeLists.txt refuses to configure against it
mapfile -t RAYLIB_PATCHES < <(printf '%s\n' "$ROOT"/scripts/patches/raylib-"$RAYLIB_VERSION"-*.patch | LC_ALL=C sort)
RAYLIB_MARKER=".raylib-$RAYLIB_VERSION-$(cat "${RAYLIB_PATCHES[@]}" | sha256sum | cut -c1-12)"

say()  { printf '[bootstrap] %s\n' "$*"; }
fail() { printf '[bootstrap] error: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null; then sudo "$@"
    else fail "root rights are needed to run: $*"
    fi
}

# --- 1. Debian packages --------------------------------------------------------
# NOTE: a minimal Debian has neither ALSA's library nor fontconfig. miniaudio loads
# libasound.so.2 when the engine opens its audio device, and without it plays into its null
# backend, silently; the font tests list the installed fonts with fc-list
PACKAGES=(cmake g++ pkg-config libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
          libxi-dev libgl-dev xvfb xauth libgl1-mesa-dri xdotool x11-apps
          libgtest-dev dpkg-dev fonts-dejavu-core fontconfig libasound2 patch meson ninja-build
          zlib1g-dev liblz4-dev libwoff-dev vorbis-tools lame)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    say "installing Debian packages: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
        || fail "apt-get could not install: ${missing[*]}"
else
    say "Debian packages: all present"
fi

# --- 2. Sources of GLFW, raylib and OTS -------------------------------------------------
# The deb-src lines reuse the mirror this machine is already configured with.
apt_mirror() {
    local uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri="$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)"
    fi
    [ -n "$uri" ] || fail "no Debian mirror found in the apt sources of this machine"
    printf '%s' "$uri"
}

APT_DIR="$DEPS/apt"
apt_options() {
    printf '%s\n' -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" -o Debug::NoLocking=1
}
apt_private() {
    apt-get -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/dev/null \
            -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
            -o Debug::NoLocking=1 "$@"
}

# fetch_source NAME UPSTREAM_VERSION: leaves NAME's .orig tarball in $DEPS/src
fetch_source() {
    local name="$1" version="$2"
    local tarball
    tarball="$(ls "$DEPS/src/${name}_${version}"*.orig.tar.* 2>/dev/null | head -n1 || true)"
    if [ -n "$tarball" ]; then printf '%s' "$tarball"; return; fi
    if [ ! -f "$APT_DIR/updated" ]; then
        local mirror; mirror="$(apt_mirror)"
        mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
        {
            echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror unstable main"
            echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main"
        } > "$APT_DIR/sources.list"
        say "reading source package lists from $mirror (unstable, trixie)" >&2
        apt_private update -q >&2 || fail "apt-get update for the source suites failed"
        touch "$APT_DIR/updated"
    fi
    local full
    full="$(apt-cache $(apt_options) showsrc "$name" 2>/dev/null | awk '/^Version:/ {print $2}' \
            | grep -E "^([0-9]+:)?${version//./\\.}([+~-]|$)" | sort -V | tail -n1 || true)"
    [ -n "$full" ] || fail "Debian no longer offers source package $name at upstream version $version"
    say "downloading source package $name=$full" >&2
    mkdir -p "$DEPS/src"
    (cd "$DEPS/src" && apt_private source --download-only -q "$name=$full" >&2) \
        || fail "apt-get source $name=$full failed"
    tarball="$(ls "$DEPS/src/${name}_${version}"*.orig.tar.* 2>/dev/null | head -n1 || true)"
    [ -n "$tarball" ] || fail "the source package $name=$full holds no .orig tarball"
    printf '%s' "$tarball"
}

# build_cmake NAME TARBALL CMAKE_ARGS...: unpacks, applies the patches named in the array
# PATCHES (for raylib), configures, builds and installs into $PREFIX
build_cmake() {
    local name="$1" tarball="$2"; shift 2
    local src="$DEPS/build/$name-src" bld="$DEPS/build/$name-build"
    rm -rf "$src" "$bld"; mkdir -p "$src" "$bld"
    tar -xf "$tarball" -C "$src" --strip-components=1
    local p
    for p in "${PATCHES[@]}"; do
        say "patching $name: $(basename "$p")"
        patch -p1 -d "$src" --forward --quiet < "$p" || fail "the patch $p does not apply to $name"
    done
    say "building $name"
    cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
          -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >"$bld/configure.log" 2>&1 \
        || { tail -n 30 "$bld/configure.log" >&2; fail "configuring $name failed"; }
    cmake --build "$bld" -j "$JOBS" >"$bld/build.log" 2>&1 \
        || { tail -n 30 "$bld/build.log" >&2; fail "building $name failed"; }
    cmake --install "$bld" >/dev/null || fail "installing $name failed"
}

# apply_debian_patches NAME VERSION SRC: applies the quilt series of NAME's .debian tarball to SRC
apply_debian_patches() {
    local name="$1" version="$2" src="$3"
    local debian
    debian="$(ls "$DEPS/src/${name}_${version}"*.debian.tar.* 2>/dev/null | head -n1 || true)"
    [ -n "$debian" ] || fail "the source package $name holds no .debian tarball"
    tar -xf "$debian" -C "$src"
    [ -f "$src/debian/patches/series" ] || return 0
    local patch_name
    while read -r patch_name _; do
        case "$patch_name" in ''|'#'*) continue ;; esac
        patch -p1 -s -d "$src" < "$src/debian/patches/$patch_name" \
            || fail "Debian's patch $patch_name does not apply to $name"
    done < "$src/debian/patches/series"
}

# build_ots TARBALL: builds the static libots with meson and installs it, its two public headers
# and a pkg-config file naming its dependencies into $PREFIX (meson installs only the tools)
build_ots() {
    local tarball="$1"
    local src="$DEPS/build/ots-src" bld="$DEPS/build/ots-build"
    rm -rf "$src" "$bld"; mkdir -p "$src"
    tar -xf "$tarball" -C "$src" --strip-components=1
    apply_debian_patches opentype-sanitizer "$OTS_VERSION" "$src"
    say "building OTS"
    meson setup "$bld" "$src" --buildtype=release -Db_staticpic=true -Ddefault_library=static \
          --wrap-mode=nodownload >"$src/configure.log" 2>&1 \
        || { tail -n 30 "$src/configure.log" >&2; fail "configuring OTS failed"; }
    ninja -C "$bld" -j "$JOBS" libots.a >"$src/build.log" 2>&1 \
        || { tail -n 30 "$src/build.log" >&2; fail "building OTS failed"; }
    mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include/ots"
    # NOTE: meson writes a thin archive, which names its objects in the build tree; the
    # installed one holds them
    rm -f "$PREFIX/lib/libots.a"
    (cd "$bld" && ar -t libots.a | xargs ar -rcs "$PREFIX/lib/libots.a") || fail "installing OTS failed"
    cp "$src/include/opentype-sanitiser.h" "$src/include/ots-memory-stream.h" "$PREFIX/include/ots/"
    cat > "$PREFIX/lib/pkgconfig/ots.pc" <<EOF
prefix=$PREFIX
Name: ots
Description: OpenType Sanitizer (static)
Version: $OTS_VERSION
Requires: libwoff2dec liblz4 zlib
Cflags: -I\${prefix}/include/ots
Libs: -L\${prefix}/lib -lots
EOF
}

if [ -f "$PREFIX/.glfw-$GLFW_VERSION" ]; then
    say "GLFW $GLFW_VERSION: cached in $PREFIX"
else
    tb="$(fetch_source glfw3 "$GLFW_VERSION")"
    PATCHES=()
    build_cmake glfw "$tb" -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DBUILD_SHARED_LIBS=OFF \
        -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
    touch "$PREFIX/.glfw-$GLFW_VERSION"
fi

if [ -f "$PREFIX/$RAYLIB_MARKER" ]; then
    say "raylib $RAYLIB_VERSION: cached in $PREFIX"
else
    tb="$(fetch_source raylib "$RAYLIB_VERSION")"
    PATCHES=("${RAYLIB_PATCHES[@]}")
    build_cmake raylib "$tb" -DUSE_EXTERNAL_GLFW=ON -DBUILD_SHARED_LIBS=OFF -DWITH_PIC=ON \
        -DBUILD_EXAMPLES=OFF -DOpenGL_GL_PREFERENCE=GLVND -DPLATFORM=Desktop
    # The audio checks declare the decoders compiled into raylib from their own headers; the font
    # check builds its own copy of raylib's stb_truetype
    mkdir -p "$PREFIX/include/raylib-decoders"
    cp "$DEPS/build/raylib-src/src/external/"{dr_wav.h,dr_mp3.h,stb_vorbis.c,stb_truetype.h} "$PREFIX/include/raylib-decoders/" \
        || fail "installing raylib's decoder headers failed"
    rm -f "$PREFIX"/.raylib-"$RAYLIB_VERSION"*
    touch "$PREFIX/$RAYLIB_MARKER"
fi

if [ -f "$PREFIX/.ots-$OTS_VERSION" ]; then
    say "OTS $OTS_VERSION: cached in $PREFIX"
else
    tb="$(fetch_source opentype-sanitizer "$OTS_VERSION")"
    build_ots "$tb"
    touch "$PREFIX/.ots-$OTS_VERSION"
fi

# --- 3. CPython 3.13 ---------------------------------------------------------------
find_python() {
    local py
    if command -v pyenv >/dev/null && py="$(pyenv prefix 3.13.0 2>/dev/null)/bin/python3.13" && [ -x "$py" ]; then
        printf '%s' "$py"; return
    fi
    for py in python3.13 /usr/bin/python3.13 /usr/local/bin/python3.13; do
        if command -v "$py" >/dev/null; then command -v "$py"; return; fi
    done
    fail "CPython 3.13 was not found (looked for pyenv 3.13.0 and python3.13 on PATH)"
}
PYTHON="${TAVLIN_PYTHON:-$(find_python)}"
"$PYTHON" -c 'import sys, sysconfig, os; assert sys.version_info[:2] == (3, 13); assert os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h"))' \
    || fail "$PYTHON is not CPython 3.13 with its headers"
say "Python: $PYTHON"

# --- 4. The project ----------------------------------------------------------------
say "configuring and building in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -DTAVLIN_DEPS_PREFIX="$PREFIX" -DTAVLIN_PYTHON="$PYTHON" "$@" >/dev/null \
    || fail "configuring the project failed"
cmake --build "$BUILD_DIR" -j "$JOBS" || fail "building the project failed"
say "done: module in $BUILD_DIR"
if [ "$(cd "$BUILD_DIR" && pwd)" = "$ROOT/build" ]; then
    say "run a program with it: $ROOT/scripts/run.sh PROGRAM.py"
else
    say "run a program with it: TAVLIN_BUILD_DIR=$BUILD_DIR $ROOT/scripts/run.sh PROGRAM.py"
fi
