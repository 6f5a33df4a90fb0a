#!/usr/bin/env bash
# Packs the build tree with CPack into a Debian package and inspects it: the program,
# its desktop entry, metainfo, icons and documents at their places, its fields and
# computed dependencies, and lintian with no errors. Prints the package's size and
# its installed size.
# Usage: check-package.sh BUILD-DIR DESKTOP-ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/kvelora_*.deb)
status=0
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expect=(./usr/bin/kvelora ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
        ./usr/share/icons/hicolor/scalable/apps/kvelora.svg ./usr/share/doc/kvelora/copyright
        ./usr/share/doc/kvelora/changelog.gz ./usr/share/man/man1/kvelora.1.gz)
for size in 16 22 24 32 48 64 128 256; do expect+=(./usr/share/icons/hicolor/${size}x${size}/apps/kvelora.png); done
for path in "${expect[@]}"; do
  grep -qxF "$path" <<<"$contents" || { echo "missing from the package: $path"; status=1; }
done
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kvelora ] || { echo "Package: $(field Package)"; status=1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version), not $version"; status=1; }
for dependency in libvlc5 libqt6dbus6 libqt6widgets6 vlc-plugin-base qt6-qpa-plugins libqt6webenginewidgets6 \
  libqt6webenginecore6-bin; do
  field Depends | grep -q "$dependency" || { echo "Depends lacks $dependency: $(field Depends)"; status=1; }
done
# lintian exits non-zero on errors; its warnings and notes are printed for the record.
lintian --tag-display-limit 0 "$deb" || { echo "lintian found errors"; status=1; }
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(field Installed-Size) KiB"
exit $status
