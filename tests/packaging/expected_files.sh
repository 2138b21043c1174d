# Sourced by the packaging tests: the files an install puts below its prefix.
#   tonevault_expected_files APPSTREAM_ID CLI_PAGE CLI_COMPLETION
# CLI_PAGE and CLI_COMPLETION are 1 when the build installs tonevault-cli's
# manual page and bash completion.
tonevault_expected_files() {
    local appstream_id=$1 cli_page=$2 cli_completion=$3 icon size
    printf '%s\n' \
        bin/tonevault \
        bin/tonevault-cli \
        share/applications/tonevault.desktop \
        share/mime/packages/tonevault.xml \
        "share/metainfo/$appstream_id.metainfo.xml" \
        share/man/man1/tonevault.1.gz \
        share/doc/tonevault/copyright \
        share/doc/tonevault/changelog.gz
    for icon in apps/tonevault mimetypes/application-x-tonevault-bank \
        mimetypes/application-x-tonevault-patch; do
        for size in 16 22 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x$size/$icon.png"
        done
        echo "share/icons/hicolor/scalable/$icon.svg"
    done
    [[ $cli_page == 1 ]] && echo share/man/man1/tonevault-cli.1.gz
    [[ $cli_completion == 1 ]] && echo share/bash-completion/completions/tonevault-cli
    return 0
}
