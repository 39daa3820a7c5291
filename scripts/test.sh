#!/usr/bin/env bash
# Installs what is needed, builds, starts a temporary PostgreSQL and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
pgdir=$(mktemp -d /tmp/lhc-pg.XXXXXX)
trap 'scripts/pg-test-server.sh stop "$pgdir"' EXIT
export LHC_TEST_PG_URL=$(scripts/pg-test-server.sh start "$pgdir")
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
# The decoders of what peers and pasted texts send, fuzzed briefly when clang is there.
if command -v clang++ > /dev/null; then
  scripts/fuzz.sh 10
fi
