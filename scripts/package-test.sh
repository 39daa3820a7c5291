#!/usr/bin/env bash
# Builds the packages (scripts/package.sh: lintian must pass) and puts them through their life on
# this machine, as root: install (with the package lines of docs/INSTALL.md), the service unit
# verified, an upgrade over the previous release's data layout, remove (data kept), purge (data
# gone). systemd need not be the init process: what needs it running (starting the service) is
# left out, and the maintainer scripts take the paths Debian's own take without it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
export BUILD_DIR
[ -n "${SKIP_BUILD:-}" ] || scripts/package.sh
version=$(sed -n 's/^project(lhc VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_dir=$(realpath "$BUILD_DIR")
data=/var/lib/lhc-server
unit=/lib/systemd/system/lhc-server.service
fail() { echo "package test: $*" >&2; exit 1; }
lhc_cli() { runuser -u lhc -- env LHC_DATA_DIR=$data lhc-cli "$@"; }

cleanup() {
  apt-get purge -y -q lhc lhc-server >/dev/null 2>&1 || true
  rm -rf /etc/systemd/system/lhc-server.service.d
}
trap cleanup EXIT
cleanup

guide_package_lines() {
  awk '/^```sh$/{on=1; next} /^```$/{on=0} on' docs/INSTALL.md | while IFS= read -r line; do
    case "$line" in
      *"./lhc"*".deb"*|*/etc/systemd/system/*|*lhc-server/.pgpass*|"runuser -u lhc "*) printf '%s\n' "$line" ;;
    esac
  done
}

# 1. Install as the guide says (the first of its package lines), and look at what is there.
mapfile -t lines < <(guide_package_lines)
(cd "$deb_dir" && bash -c "${lines[0]}")
[ "$(dpkg-query -W -f='${Version}' lhc-server)" = "$version" ] || fail "lhc-server $version is not installed"
getent passwd lhc | grep -q ":$data:" || fail "user lhc has not the home $data"
[ "$(stat -c '%U %a' $data)" = "lhc 700" ] || fail "$data is not lhc's alone"
for f in /usr/share/doc/lhc/USER-GUIDE.md /usr/share/doc/lhc/INSTALL.md /usr/share/doc/lhc-server/INSTALL.md \
         /usr/share/doc/lhc/images/startup_Tfrm_Login.png; do
  [ -f "$f" ] || fail "$f is missing"
done
systemd-analyze verify "$unit"
exposure=$(systemd-analyze security --offline=yes "$unit" | sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
awk -v e="$exposure" 'BEGIN { exit !(e < 5) }' || fail "exposure $exposure is not below 5"
echo "lhc-server.service: exposure $exposure" >&2

# 2. The guide's other package lines: the drop-in for a shared database, the .pgpass file and
# lhc-cli as the service's user. The unit with its drop-in still verifies.
for line in "${lines[@]:1}"; do
  case "$line" in
    *"./lhc-server_"*".deb") (cd "$deb_dir" && bash -c "$line") ;;
    *) bash -c "$line" ;;
  esac
done
[ "$(stat -c '%U %a' $data/.pgpass)" = "lhc 600" ] || fail ".pgpass is not lhc's alone"
systemd-analyze verify lhc-server.service
rm -rf /etc/systemd/system/lhc-server.service.d

# 3. The service's data survives an upgrade from the previous release, whose service kept it in
# /var/lib/private/lhc-server (DynamicUser) behind a link.
lhc_cli init >/dev/null
lhc_cli client add 升级前的玩家 >/dev/null
mkdir -p /var/lib/private
chmod 700 /var/lib/private
mv $data /var/lib/private/lhc-server
ln -s private/lhc-server $data
(cd "$deb_dir" && apt-get install -y -q --reinstall "./lhc-server_${version}_amd64.deb" >/dev/null)
[ -d $data ] && [ ! -L $data ] || fail "$data was not moved back from /var/lib/private"
lhc_cli client list | grep -q 升级前的玩家 || fail "the data did not survive the upgrade"

# 4. Remove keeps the data; purge deletes it.
apt-get remove -y -q lhc lhc-server >/dev/null
[ -f $data/lhc.db ] || fail "remove deleted the data"
apt-get purge -y -q lhc lhc-server >/dev/null
[ ! -e $data ] || fail "purge left $data"
echo "package test: install, verify, upgrade, remove and purge passed" >&2
