#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/src/gui/lhc ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build/src/gui/lhc "$@"
  fi
  exec build/src/gui/lhc "$@"
fi
exec build/src/cli/lhc-cli "$@" init
