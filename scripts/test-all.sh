#!/usr/bin/env bash
# Installs what is missing, then builds and tests the presets: native, and
# 32- and 64-bit Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --workflow --preset native
cmake --workflow --preset win32
cmake --workflow --preset win64
