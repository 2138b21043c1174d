#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its control data
# and contents (and lintian's verdict, when lintian is installed).
#   deb_test.sh BUILD_DIR APPSTREAM_ID
set -euo pipefail
build=$1
# shellcheck source=expected_files.sh
. "$(dirname "$0")/expected_files.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./test installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
debs=("$tmp"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tonevault ]] || fail "Package: $(field Package)"
[[ $(field Section) == sound ]] || fail "Section: $(field Section)"
for dep in libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
    field Depends | grep -q "$dep" || fail "Depends lacks $dep: $(field Depends)"
done
[[ -n $(field Description | sed -n 2p) ]] || fail "no long description"
# The package's version is the changelog's, so that each release upgrades
# the one before.
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tonevault/changelog.gz |
    gzip -dc | sed -n '1s/^tonevault (\([^)]*\)).*/\1/p')
[[ $(field Version) == "$changelog_version" ]] ||
    fail "Version $(field Version) is not the changelog's $changelog_version"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE 'postinst|prerm|postrm|preinst' &&
    fail "maintainer scripts where the triggers do the work"

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./usr/||' >"$tmp/contents"
# The caches are the triggers' to make on the machine it is installed on.
grep -E 'mime\.cache|globs2|mimeinfo\.cache|icon-theme\.cache' "$tmp/contents" &&
    fail "the package carries a desktop cache"
while read -r file; do
    grep -qxF "$file" "$tmp/contents" || fail "not in the package: /usr/$file"
done < <(tonevault_expected_files "$2")

if command -v lintian >/dev/null; then
    out=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian: $out"
else
    echo "lintian is not installed: skipped"
fi

[[ $failures -eq 0 ]] || exit 1
echo "deb: $(basename "$deb") checked"
