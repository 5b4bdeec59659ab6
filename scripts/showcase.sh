#!/usr/bin/env bash
# Sets up a fresh machine, builds _tavlin and runs the showcase program in a window.
# Without a display, run it under a virtual one: xvfb-run -a scripts/showcase.sh
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/bootstrap.sh" "$ROOT/build" >&2
cd "$ROOT/examples/showcase"
TAVLIN_BUILD_DIR="$ROOT/build" exec "$ROOT/scripts/run.sh" main.py "$@"
