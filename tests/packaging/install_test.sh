#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads
# there with the desktop's own validators.
#   install_test.sh BUILD_DIR APPSTREAM_ID
set -euo pipefail
build=$1 appstream_id=$2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./test installs it)" >&2; exit 1; }
    done
}
need desktop-file-validate appstreamcli man groff xmllint update-mime-database readelf

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
install_log=$(cmake --install "$build" --prefix "$prefix")
share=$prefix/share

# The install refreshed the prefix's caches, quietly, so that the file types
# work without a further step; a staged install (a package's) makes none.
noise=$(grep -vE '^-- (Install configuration|Installing|Up-to-date): ' <<<"$install_log" || true)
[[ -z $noise ]] || fail "cmake --install said more than what it installed: $noise"
grep -q 'application/x-tonevault-bank:\*\.ktb' "$share/mime/globs2" 2>/dev/null &&
    [[ -f $share/mime/mime.cache ]] || fail "cmake --install did not refresh the prefix's MIME cache"
grep -q 'application/x-tonevault-patch=tonevault.desktop' "$share/applications/mimeinfo.cache" 2>/dev/null ||
    fail "cmake --install did not refresh the prefix's desktop cache"
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr >/dev/null
[[ -f $tmp/stage/usr/share/mime/packages/tonevault.xml ]] || fail "the staged install is incomplete"
for cache in mime/mime.cache mime/globs2 applications/mimeinfo.cache; do
    [[ ! -e $tmp/stage/usr/share/$cache ]] || fail "a staged install made $cache"
done

# shellcheck source=expected_files.sh
. "$(dirname "$0")/expected_files.sh"
while read -r file; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done < <(tonevault_expected_files "$appstream_id")

# The programs run from anywhere: nothing points back into the build.
for program in tonevault tonevault-cli; do
    if readelf -d "$prefix/bin/$program" | grep -qE 'RPATH|RUNPATH'; then
        fail "$program carries a library search path: $(readelf -d "$prefix/bin/$program" | grep -E 'RPATH|RUNPATH')"
    fi
done

entry=$share/applications/tonevault.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
grep -qx 'Exec=tonevault %f' "$entry" || fail "the installed entry does not start tonevault from the PATH"

out=$(appstreamcli validate --no-net "$share/metainfo/$appstream_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"

for page in "$share"/man/man1/*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || true
    [[ -z $out ]] || fail "man warnings in $(basename "$page"): $out"
    out=$(zcat "$page" | groff -ww -z -man 2>&1) || true
    [[ -z $out ]] || fail "groff warnings in $(basename "$page"): $out"
done

# The MIME package as shared-mime-info takes it: well-formed, and compiled
# into a database without a word of complaint.
package=$share/mime/packages/tonevault.xml
out=$(xmllint --noout "$package" 2>&1) || fail "xmllint: $out"
out=$(XDG_DATA_DIRS=$share update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $out"
[[ -z $out ]] || fail "update-mime-database: $out"
for type in application/x-tonevault-patch application/x-tonevault-bank; do
    [[ -f $share/mime/$type.xml ]] || fail "update-mime-database did not take $type"
done
grep -q 'application/x-tonevault-patch:\*\.kt9' "$share/mime/globs2" || fail "no *.kt9 glob"
grep -q 'application/x-tonevault-bank:\*\.ktb' "$share/mime/globs2" || fail "no *.ktb glob"

# The installed completion loads in bash and completes a subcommand (its
# other completions are checked on the build's copy by completion_test.sh).
out=$(bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    fn=$(complete -p tonevault-cli | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    COMP_WORDS=(tonevault-cli sh) COMP_CWORD=1 COMP_LINE="tonevault-cli sh" COMP_POINT=16
    "$fn" tonevault-cli sh tonevault-cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/tonevault-cli" 2>&1) || true
grep -qx show <<<"$out" || fail "the completion does not complete 'sh' to 'show': $out"

[[ $failures -eq 0 ]] || exit 1
echo "install: $(find "$prefix" -type f | wc -l) files checked"
