# Sourced by ./run and ./test: installs the Debian packages the build, the
# tests and the headless display need, when any of them is missing.
TONEVAULT_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fontconfig qt6-svg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # bench/run counts instructions with callgrind, which the machine's load
    # does not change.
    valgrind
    libcli11-dev nlohmann-json3-dev
    fonts-liberation
    xauth tigervnc-standalone-server tigervnc-tools
    # The desktop's default sans-serif for menus and dialogs: with Liberation
    # alone it resolves to a monospaced face.
    fonts-dejavu-core
    # ./run's private display: a window manager, and xprop to probe a DISPLAY.
    openbox x11-utils
    # The file-type tests: the desktop's own tools under private folders.
    desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
    # The install tests: AppStream, manual page, MIME package and Debian package.
    appstream libxml2-utils man-db groff-base dpkg-dev file bash-completion
)

# The packages of TONEVAULT_PACKAGES that are not installed, one a line.
tonevault_missing_packages() {
    local pkg
    for pkg in "${TONEVAULT_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done
}

# tonevault_ask_for_root LINE TEXT...: prints TEXT, then the apt-get line to
# run as root, on standard error.
tonevault_ask_for_root() {
    local line=$1
    shift
    {
        printf '%s\n' "$@"
        echo
        echo "    apt-get update && $line"
        echo
        echo "and then start this command again."
    } >&2
}

tonevault_install_deps() {
    local missing
    mapfile -t missing < <(tonevault_missing_packages)
    [ ${#missing[@]} -eq 0 ] && return 0
    local line="apt-get install --no-install-recommends ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            tonevault_ask_for_root "$line" \
                "Tonevault needs Debian packages that are not installed, and installing them" \
                "needs root (sudo is not available). As root, run:"
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing the Debian packages Tonevault needs: ${missing[*]}"
    if ! "${sudo[@]}" apt-get update -qq ||
        ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            --no-install-recommends "${missing[@]}"; then
        tonevault_ask_for_root "$line" "" "Installing the packages failed (see above). As root, run:"
        return 1
    fi
}

# tonevault_build DIR [TARGET...]: configures a Release build in DIR and
# builds the given targets, or everything. A first build takes minutes on a
# small machine, so it says so before it starts and shows its progress.
tonevault_build() {
    local build_dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    if [ ! -f "$build_dir/build.ninja" ]; then
        echo "Configuring the build in $build_dir/ (about 10 seconds)..."
    fi
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    local steps cores
    steps=$(ninja -C "$build_dir" -n "$@" 2>/dev/null | grep -c '^\[' || true)
    cores=$(nproc)
    # About 6 s of one core per step: most steps compile a Qt or GoogleTest
    # source file.
    if [ "${steps:-0}" -ge 20 ]; then
        echo "Building Tonevault: $steps steps, roughly $(((steps * 6 / cores + 59) / 60)) min on $cores cores" \
            "(later builds redo only what changed)."
    fi
    NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %p] "} \
        cmake --build "$build_dir" --parallel "$cores" "${targets[@]}"
}
