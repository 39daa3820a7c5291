#!/usr/bin/env bash
# Builds the benchmarks and runs the throughput ones on SQLite and on a temporary PostgreSQL server:
#   bash scripts/bench.sh                 # posting, settlement and server
#   bash scripts/bench.sh server settle   # only these
# Each benchmark prints its own figures beside the limits it measures in the same run. A benchmark
# that fails (a refused order, work that was not booked, a crash) exits non-zero and stops the script.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- posting settle server
cmake -S . -B build -G Ninja >/dev/null
ninja -C build -j2 posting_bench settle_bench server_bench
pgdir=$(mktemp -d /tmp/lhc-bench-pg.XXXXXX)
trap 'scripts/pg-test-server.sh stop "$pgdir"' EXIT
# Durable commits, as a dealer's server runs: fsync=off would flatter every PostgreSQL figure.
admin=$(LHC_PG_FSYNC=on scripts/pg-test-server.sh start "$pgdir")
fresh_db() { # a new empty PostgreSQL database for one program; prints its URL
  local name="lhc_bench_$1"
  psql "$admin" -qc "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" >/dev/null
  echo "${admin%/*}/$name"
}
for bench in "$@"; do
  echo "== $bench, SQLite"
  "build/bench/${bench}_bench"
  if [ "$bench" != posting ]; then
    echo "== $bench, PostgreSQL (fsync=on)"
    LHC_BENCH_DB_URL=$(fresh_db "$bench") "build/bench/${bench}_bench"
  fi
done
