#!/usr/bin/env bash
# Builds the app (default preset) and runs it; arguments go to the app. Without any, it runs the
# bundled demo session. `scripts/run.sh --help` says how to give it a script of your own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh >&2
cmake --preset default >/dev/null
cmake --build --preset default --target app >/dev/null
exec "$root/build/default/app/app" "$@"
