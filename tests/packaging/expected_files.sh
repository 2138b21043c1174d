# Sourced by the packaging tests: the files an install puts below its prefix.
#   tonevault_expected_files APPSTREAM_ID
tonevault_expected_files() {
    local appstream_id=$1 icon size
    printf '%s\n' \
        bin/tonevault \
        bin/tonevault-cli \
        share/applications/tonevault.desktop \
        share/mime/packages/tonevault.xml \
        "share/metainfo/$appstream_id.metainfo.xml" \
        share/man/man1/tonevault.1.gz \
        share/man/man1/tonevault-cli.1.gz \
        share/bash-completion/completions/tonevault-cli \
        share/doc/tonevault/copyright \
        share/doc/tonevault/changelog.gz
    for icon in apps/tonevault mimetypes/application-x-tonevault-bank \
        mimetypes/application-x-tonevault-patch; do
        for size in 16 22 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x$size/$icon.png"
        done
        echo "share/icons/hicolor/scalable/$icon.svg"
    done
}
