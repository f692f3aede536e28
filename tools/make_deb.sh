#!/usr/bin/env bash
# Makes the designer's Debian package from a build (tools/package.sh builds
# one in Release; the package tests use theirs):
#     tools/make_deb.sh BUILD_FOLDER OUTPUT_FOLDER
# The build is installed under /usr into a staging folder as debhelper would
# leave it: the program and its plug-ins stripped of symbols and the
# compiler's notes, the manual page and the changelog compressed, Debian's
# copyright file beside the changelog. dpkg-shlibdeps works out the libraries
# the package needs: those of the program and the script engine plug-in it
# depends on, those of the preview's browser plug-in (Qt WebEngine) it only
# recommends, since the designer runs without them and its preview then names
# the package to install. dpkg-gencontrol writes the control file from
# packaging/debian/, dpkg-deb the package
# (OUTPUT_FOLDER/qvreportbuilder_<version>_<architecture>.deb).
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
sources=$(cd "$(dirname "$0")/../packaging/debian" && pwd)
umask 022

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
package=debian/qvreportbuilder
stage=$work/$package
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

program=$(find "$stage/usr/lib" -type f -name qvreportbuilder)
plugins=$(dirname "$program")
strip --remove-section=.comment --remove-section=.note "$program"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$plugins"/*.so

docs=$stage/usr/share/doc/qvreportbuilder
install -d "$docs"
install -m 644 "$sources/copyright" "$docs/copyright"
gzip -9n <"$sources/changelog" >"$docs/changelog.gz"
find "$stage/usr/share/man" -type f -exec gzip -9n {} +

install -d "$stage/DEBIAN"
cp "$sources/control" "$sources/changelog" "$work/debian/"
cd "$work"
relative() { echo "${1#"$work"/}"; }
dpkg-shlibdeps -Tdebian/substvars \
  -dDepends "$(relative "$program")" "$(relative "$plugins")/qvscriptengine.so" \
  -dRecommends "$(relative "$plugins")/qvpreviewbrowser.so"
dpkg-gencontrol -cdebian/control -ldebian/changelog -Tdebian/substvars -fdebian/files -P"$package"
(cd "$package" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$package/DEBIAN/md5sums"
chmod 644 "$package/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$package" "$output" >/dev/null
