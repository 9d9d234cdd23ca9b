#!/usr/bin/env bash
# Builds bugsling and runs every test (release build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DBUGSLING_BUILD_TESTS=ON -DBUGSLING_WERROR="${BUGSLING_WERROR:-OFF}"
cmake --build --preset release
ctest --preset release
