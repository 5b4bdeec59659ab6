#!/usr/bin/env bash
# Sets up a fresh machine, builds _tavlin and runs the showcase program in a window.
# Without a display, run it under a virtual one: xvfb-run -a scripts/showcase.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/bootstrap.sh" "$ROOT/build" >&2
# the interpreter the module was built for, as CMake found it
PYTHON="$(grep -E '^_?Python3_EXECUTABLE:' "$ROOT/build/CMakeCache.txt" | head -n1 | cut -d= -f2-)"
[ -n "$PYTHON" ] || { echo "showcase: no Python found in $ROOT/build/CMakeCache.txt" >&2; exit 1; }
cd "$ROOT/examples/showcase"
PYTHONPATH="$ROOT/build${PYTHONPATH:+:$PYTHONPATH}" exec "$PYTHON" main.py "$@"
