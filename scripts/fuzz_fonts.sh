#!/usr/bin/env bash
# Builds and runs the font fuzzer: bytes through the font sanitizer into raylib's font parsing.
#
# Built on request only (never by CI or ctest): OTS and raylib are rebuilt with clang and
# -fsanitize=fuzzer-no-link,address,undefined into build-fuzz/, beside the fuzz target.
# The corpus starts from every .ttf/.otf that fontconfig lists and lives in build-fuzz/corpus;
# each job logs to build-fuzz/fuzz-N.log and a report's input lands in build-fuzz/artifacts.
# Needs scripts/bootstrap.sh to have run once (the sources of raylib and OTS, and GLFW).
#
# Usage: scripts/fuzz_fonts.sh [build]            builds the target only
#        scripts/fuzz_fonts.sh run [libFuzzer args] builds, then runs it (default: 35 minutes,
#                                                 2 workers)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="$ROOT/.deps"
OUT="$ROOT/build-fuzz"
JOBS="$(nproc)"
MODE="${1:-build}"
shift || true

CC=clang-14
CXX=clang++-14
SANITIZE="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
FLAGS="-g -O1 -fno-omit-frame-pointer $SANITIZE"

say()  { printf '[fuzz] %s\n' "$*"; }
fail() { printf '[fuzz] error: %s\n' "$*" >&2; exit 1; }

command -v "$CXX" >/dev/null || fail "$CXX is needed (Debian package clang-14)"
[ -d "$DEPS/build/raylib-src" ] && [ -d "$DEPS/build/ots-src" ] && [ -f "$DEPS/prefix/.glfw-3.4" ] \
    || fail "run scripts/bootstrap.sh first: it unpacks raylib and OTS and builds GLFW"
mkdir -p "$OUT"

# --- OTS, instrumented ----------------------------------------------------------------
if [ ! -f "$OUT/ots/libots.a" ]; then
    say "building OTS with clang"
    rm -rf "$OUT/ots-build"
    CC="$CC" CXX="$CXX" CFLAGS="$FLAGS" CXXFLAGS="$FLAGS" \
        meson setup "$OUT/ots-build" "$DEPS/build/ots-src" --buildtype=plain -Ddefault_library=static \
        --wrap-mode=nodownload >"$OUT/ots-configure.log" 2>&1 \
        || { tail -n 30 "$OUT/ots-configure.log" >&2; fail "configuring OTS failed"; }
    ninja -C "$OUT/ots-build" -j "$JOBS" libots.a >"$OUT/ots-build.log" 2>&1 \
        || { tail -n 30 "$OUT/ots-build.log" >&2; fail "building OTS failed"; }
    mkdir -p "$OUT/ots"
    (cd "$OUT/ots-build" && ar -t libots.a | xargs ar -rcs "$OUT/ots/libots.a")
fi

# --- raylib, instrumented ---------------------------------------------------------------
if [ ! -f "$OUT/raylib/lib/libraylib.a" ]; then
    say "building raylib with clang"
    rm -rf "$OUT/raylib-build"
    # NOTE: NDEBUG as in the bootstrap's Release build of raylib: the engine runs stb_truetype
    # without its asserts, so an assert that fires here is no fault of the engine's
    cmake -S "$DEPS/build/raylib-src" -B "$OUT/raylib-build" -DCMAKE_BUILD_TYPE=None \
          -DCMAKE_C_COMPILER="$CC" -DCMAKE_C_FLAGS="$FLAGS -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$OUT/raylib" \
          -DCMAKE_PREFIX_PATH="$DEPS/prefix" -DUSE_EXTERNAL_GLFW=ON -DBUILD_SHARED_LIBS=OFF \
          -DBUILD_EXAMPLES=OFF -DOpenGL_GL_PREFERENCE=GLVND -DPLATFORM=Desktop >"$OUT/raylib-configure.log" 2>&1 \
        || { tail -n 30 "$OUT/raylib-configure.log" >&2; fail "configuring raylib failed"; }
    cmake --build "$OUT/raylib-build" -j "$JOBS" >"$OUT/raylib-build.log" 2>&1 \
        || { tail -n 30 "$OUT/raylib-build.log" >&2; fail "building raylib failed"; }
    cmake --install "$OUT/raylib-build" >/dev/null || fail "installing raylib failed"
fi

# --- the target -------------------------------------------------------------------------
say "building the fuzz target"
"$CXX" -std=c++20 $FLAGS -fsanitize=fuzzer -I"$ROOT/src" -I"$OUT/raylib/include" \
    -isystem "$DEPS/build/ots-src/include" -isystem "$DEPS/build/raylib-src/src/external" -o "$OUT/font_fuzz" \
    "$ROOT/tests/fuzz/font_fuzz.cpp" "$ROOT/src/assets/font_sanitizer.cpp" \
    "$ROOT/src/assets/font_atlas_check.cpp" "$ROOT/src/assets/asset_fault.cpp" \
    "$OUT/ots/libots.a" "$OUT/raylib/lib/libraylib.a" "$DEPS/prefix/lib/libglfw3.a" \
    $(pkg-config --libs libwoff2dec liblz4 zlib) -lGL -lX11 -lpthread -ldl -lm \
    || fail "building the fuzz target failed"
say "target: $OUT/font_fuzz"
[ "$MODE" = "run" ] || exit 0

# --- the run ----------------------------------------------------------------------------
SEEDS="$OUT/seeds"
CORPUS="$OUT/corpus"
mkdir -p "$SEEDS" "$CORPUS" "$OUT/artifacts"
fc-list --format '%{file}\n' | grep -iE '\.(ttf|otf)$' | sort -u | while read -r font; do
    cp "$font" "$SEEDS/"
done
say "seeds: $(ls "$SEEDS" | wc -l) fonts from fc-list"
if [ "$#" -eq 0 ]; then set -- -max_total_time=2100 -workers=2 -jobs=2; fi
cd "$OUT"
# NOTE: no leak reports: raylib's parse leaks the outline bitmap of a space glyph that has one
# (it puts a blank image in its place), in valid fonts as in any other, a few hundred bytes
# once per font load; a leak is no crash and is not what this target looks for
ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" exec ./font_fuzz "$CORPUS" "$SEEDS" -artifact_prefix="$OUT/artifacts/" -max_len=4194304 \
    -rss_limit_mb=4096 -timeout=25 -detect_leaks=0 -print_final_stats=1 "$@"
