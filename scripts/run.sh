#!/usr/bin/env bash
# Runs a Python program with _tavlin: under the CPython 3.13 the build was made for (the one
# CMake recorded, so python3.13 need not be on PATH) and with the build folder on PYTHONPATH.
#
# Usage: scripts/run.sh PROGRAM.py [ARGUMENTS...]
# TAVLIN_BUILD_DIR=DIR takes the module from a build folder other than this repository's build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ "$#" -ge 1 ] || { echo "usage: $0 PROGRAM.py [ARGUMENTS...]" >&2; exit 2; }
BUILD_DIR="${TAVLIN_BUILD_DIR:-$ROOT/build}"
[ -f "$BUILD_DIR/CMakeCache.txt" ] \
    || { echo "run: no build in $BUILD_DIR (build it with $ROOT/scripts/bootstrap.sh)" >&2; exit 1; }
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"  # the program may change its working directory
# the interpreter the module was built for, as CMake found it
PYTHON="$(grep -E '^_?Python3_EXECUTABLE:' "$BUILD_DIR/CMakeCache.txt" | head -n1 | cut -d= -f2-)"
[ -n "$PYTHON" ] || { echo "run: no Python found in $BUILD_DIR/CMakeCache.txt" >&2; exit 1; }
PYTHONPATH="$BUILD_DIR${PYTHONPATH:+:$PYTHONPATH}" exec "$PYTHON" "$@"
