#!/usr/bin/env bash
# Sets up a fresh machine, builds _tavlin and runs every test (unit and scenario) with ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/bootstrap.sh" "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)" "$@"
