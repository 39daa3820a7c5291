#!/usr/bin/env bash
# Builds the Debian packages lhc (desktop) and lhc-server (lhc-cli with a systemd unit) into
# build-package/ (BUILD_DIR overrides) and checks them with lintian (errors fail).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-package}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLHC_BUILD_TESTS=OFF -DLHC_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR"
rm -f "$BUILD_DIR"/*.deb
(cd "$BUILD_DIR" && cpack)
lintian --fail-on error "$BUILD_DIR"/*.deb
ls "$BUILD_DIR"/*.deb
