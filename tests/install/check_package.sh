#!/usr/bin/env bash
# Builds the Debian package with scripts/package, installs it with apt, runs the installed
# program from PATH and removes the package again. Needs root; skipped (77) otherwise, and on
# a machine where a corvane package is installed already, which it leaves alone.
#   check_package.sh SOURCE_FOLDER BUILD_FOLDER VERSION
set -euo pipefail
source=$1 build=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: a corvane package is installed on this machine; the test leaves it alone"
  exit 77
fi

deb=$("$source/scripts/package" "$build" | tail -n 1)
[ -f "$deb" ] || fail "scripts/package made no package: $deb"
echo "package: $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies were not found from the executable"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$(realpath "$deb")" >/dev/null
trap 'apt-get remove -y -qq corvane >/dev/null 2>&1 || true' EXIT
[ "$(command -v corvane)" = /usr/bin/corvane ] || fail "corvane is not on PATH as /usr/bin/corvane"
[ "$(corvane --version)" = "Corvane $version" ] || fail "the installed corvane --version said: $(corvane --version)"
dpkg -L corvane | grep -q '/usr/share/applications/org.pellworth.Corvane.desktop' || fail "no menu entry in the package"

apt-get remove -y -qq corvane >/dev/null
trap - EXIT
[ ! -e /usr/bin/corvane ] || fail "/usr/bin/corvane is left after the removal"
echo "installed, ran 'corvane --version' from PATH, removed"
