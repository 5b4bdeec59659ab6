#!/usr/bin/env bash
# Sets up a fresh machine, builds _tavlin and runs the showcase program in a window.
# Without a display, run it under a virtual one: xvfb-run -a scripts/showcase.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/bootstrap.sh" "$ROOT/build" >&2
PYTHON="$(grep -E '^Python3_EXECUTABLE:' "$ROOT/build/CMakeCache.txt" | cut -d= -f2-)"
cd "$ROOT/examples/showcase"
PYTHONPATH="$ROOT/build${PYTHONPATH:+:$PYTHONPATH}" exec "$PYTHON" main.py "$@"
