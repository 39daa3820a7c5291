#!/usr/bin/env bash
# Runs the commands of docs/INSTALL.md so that the guide stays true. Every line of its sh blocks
# is one of:
#   - a package line (installing the .deb files, the service's drop-in, the lhc user's files):
#     run by scripts/package-test.sh;
#   - systemctl / journalctl: need systemd as the init process; the unit is verified instead;
#   - everything else: run here, as written, on a throw-away PostgreSQL cluster that stands in for
#     15/main (its name and port for "main" and 5432, 127.0.0.1 for db.example.lan and the LAN,
#     listening on the loopback only) with HOME and the backup files in a temporary folder. A line of no kind fails the script.
# Needs root and a built lhc-cli (LHC_CLI, default build/src/cli/lhc-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
guide=docs/INSTALL.md
cli=$(realpath "${LHC_CLI:-build/src/cli/lhc-cli}")

# The sh blocks' lines, one per line.
guide_commands() { awk '/^```sh$/{on=1; next} /^```$/{on=0} on' "$guide"; }
kind_of() {
  case "$1" in
    *"./lhc"*".deb"*|*/etc/systemd/system/*|*lhc-server/.pgpass*|"runuser -u lhc "*) echo package ;;
    systemctl\ *|journalctl\ *) echo systemd ;;
    *) echo here ;;
  esac
}
export -f kind_of

ver=$(ls /usr/lib/postgresql | sort -V | tail -n 1)
cluster=lhcguide$$
port=$((20000 + RANDOM % 40000))
tmp=$(mktemp -d /tmp/lhc-guide.XXXXXX)
chmod 755 "$tmp"
cleanup() {
  pg_dropcluster --stop "$ver" "$cluster" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
pg_createcluster "$ver" "$cluster" --port "$port" >/dev/null
pg_ctlcluster "$ver" "$cluster" start
password=guide-$$-secret
mkdir -p "$tmp/bin"
ln -s "$cli" "$tmp/bin/lhc-cli"
chown postgres: "$tmp"

stand_in() {
  sed -e "s#15/main#$ver/$cluster#g" -e "s#15 main#$ver $cluster#g" \
      -e "s#db.example.lan:5432#127.0.0.1:$port#g" -e "s#192.168.1.0/24#127.0.0.1/32#g" \
      -e "s#listen_addresses = '\\*'#listen_addresses = '127.0.0.1'#" \
      -e "s#/var/lib/postgresql/lhc.dump#$tmp/lhc.dump#g" -e "s#/root/lhc-backup.db#$tmp/lhc-backup.db#g"
}

run_here() { # one guide line, with what it asks for on stdin
  local line=$1
  echo "+ $line" >&2
  case "$line" in
    *createuser*--pwprompt*) printf '%s\n%s\n' "$password" "$password" | env PGPORT="$port" bash -c "$line" ;;
    *" watch "*) env PGPORT="$port" bash -c "$line" >"$tmp/watch.out" 2>"$tmp/watch.err" & echo $! >"$tmp/watch.pid"
                 for _ in $(seq 100); do grep -q 正在监听 "$tmp/watch.err" && break; sleep 0.1; done ;;
    *"lhc-cli backup"*)
      if lhc-cli help backup >/dev/null 2>&1; then bash -c "$line"; else echo "lhc-cli backup is not built yet" >&2; exit 1; fi ;;
    *) env PGPORT="$port" bash -c "$line" ;;
  esac
  # After the .pgpass file is made, the line the guide asks for goes in.
  case "$line" in
    *"/dev/null ~/.pgpass"*) echo "127.0.0.1:$port:lhc:lhc:$password" >>"$HOME/.pgpass" ;;
  esac
}

export HOME=$tmp/home PATH=$tmp/bin:$PATH
mkdir -p "$HOME"
unknown=0 ran=0 left=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  case "$(kind_of "$line")" in
    here) run_here "$(printf '%s\n' "$line" | stand_in)"; ran=$((ran + 1)) ;;
    package|systemd) left=$((left + 1)) ;;
    *) echo "no runner for: $line" >&2; unknown=1 ;;
  esac
done < <(guide_commands)
[ "$unknown" -eq 0 ]

# The station that watched printed the other's change, through the database, and ended with 0.
wait "$(cat "$tmp/watch.pid")"
grep -q $'\t数据库\t账户 测试站点$' "$tmp/watch.out" || { cat "$tmp/watch.out" "$tmp/watch.err" >&2; exit 1; }
echo "install guide: $ran commands run here, $left left to scripts/package-test.sh or systemd" >&2
