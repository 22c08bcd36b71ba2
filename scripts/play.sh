#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: a window when a display exists,
# otherwise the headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec ./build/release/bin/towtruck "$@"
