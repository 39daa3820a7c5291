#!/usr/bin/env bash
# start DIR | restart DIR | crash DIR | resume DIR | stop DIR: a throw-away PostgreSQL server for
# the tests on a free loopback port. start prints the connection URL; restart stops it (fast) and
# starts it again on the same port, as a server restart that clients must survive; crash stops it
# at once, as a power cut would, and resume starts it again on the same port. Tests run it with
# fsync=off; LHC_PG_FSYNC=on starts it with durable commits (the benchmarks' figures).
set -euo pipefail
cmd=$1 dir=$2
fsync=${LHC_PG_FSYNC:-off}
case "$fsync" in on | off) ;; *) echo "LHC_PG_FSYNC: on or off" >&2; exit 1 ;; esac
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
run() { as_pg "$bin/pg_ctl" -D "$dir/data" -o "-p $1 -k $dir -c listen_addresses=127.0.0.1 -c fsync=$fsync" -l "$dir/log" -w start >/dev/null; }
case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    port=0
    for _ in $(seq 50); do
      candidate=$((20000 + RANDOM % 40000))
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
    done
    [ "$port" -ne 0 ] || { echo "no free port" >&2; exit 1; }
    as_pg "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    run "$port"
    echo "$port" >"$dir/port"
    echo "postgresql://postgres@127.0.0.1:$port/postgres"
    ;;
  restart)
    as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -l "$dir/log" -w restart >/dev/null
    ;;
  crash)
    as_pg "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null
    ;;
  resume)
    run "$(cat "$dir/port")"
    ;;
  stop)
    as_pg "$bin/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
