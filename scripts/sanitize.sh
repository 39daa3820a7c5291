#!/usr/bin/env bash
# Builds the core, lhc-cli and their tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (SANITIZE_BUILD_DIR overrides) and runs those tests once, SQLite and a
# temporary PostgreSQL alike. The first report fails the test that made it. Arguments go to ctest
# (e.g. -R Posting).
#
# Not part of scripts/test.sh: a second build of everything under the sanitizers would take the
# test command past half an hour on a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLHC_SANITIZE=ON \
  -DLHC_BUILD_GUI=OFF -DLHC_BUILD_BENCH=OFF > /dev/null
cmake --build "$BUILD_DIR"
pgdir=$(mktemp -d /tmp/lhc-pg.XXXXXX)
trap 'scripts/pg-test-server.sh stop "$pgdir"' EXIT
export LHC_TEST_PG_URL=$(scripts/pg-test-server.sh start "$pgdir")
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 900 "$@"
