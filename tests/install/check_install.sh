#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR and checks the tree a desktop expects: the
# executable, a valid menu entry whose icon and command are there, the icon at every size of
# the theme, valid AppStream data (where appstreamcli exists), and the installed program's
# command line.   check_install.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp" cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/usr
[ -x "$root/bin/corvane" ] || fail "no executable in bin/"

entry=$root/share/applications/org.pellworth.Corvane.desktop
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Name=Corvane' "$entry" || fail "desktop entry has another name"
command=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$root/bin/$command" ] || fail "desktop entry runs '$command', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG"
done

metainfo=$root/share/metainfo/org.pellworth.Corvane.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "metainfo not valid"
else
  echo "appstreamcli not installed: metainfo not validated"
fi

[ "$("$root/bin/corvane" --version)" = "Corvane $version" ] || fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/corvane" --help | grep -q -- '--version' || fail "--help"
status=0
errors=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp" "$root/bin/corvane" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || fail "an unknown option printed more than one line: $errors"
echo "installed tree: $(cd "$tmp" && find . -type f | wc -l) files, all checked"
