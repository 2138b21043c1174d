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

# The packages of TONEVAULT_PACKAGES that are not installed, one a line. One
# dpkg-query for all of them: one each cost seconds on every start.
tonevault_missing_packages() {
    local -A installed=()
    local name want flag status
    while read -r name want flag status; do
        [[ "$want $flag $status" == "install ok installed" ]] && installed[$name]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "${TONEVAULT_PACKAGES[@]}" 2>/dev/null)
    local pkg
    for pkg in "${TONEVAULT_PACKAGES[@]}"; do
        [[ -n ${installed[$pkg]:-} ]] || echo "$pkg"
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
    # One line per step; apt's own output goes to a log that is shown only
    # when a step fails.
    local log
    log=$(mktemp -t tonevault-apt.XXXXXXXX.log)
    echo "Installing the Debian packages Tonevault needs (${#missing[@]}): ${missing[*]}"
    echo "  updating the package lists..."
    if "${sudo[@]}" apt-get update -qq >>"$log" 2>&1; then
        echo "  downloading and installing the packages (a few minutes on a fresh machine)..."
        if "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
            echo "  done (apt's log: $log)"
            return 0
        fi
    fi
    {
        echo "Installing the packages failed. The end of apt's log ($log):"
        tail -n 40 "$log"
    } >&2
    tonevault_ask_for_root "$line" "" "As root, run:"
    return 1
}

# tonevault_build DIR [TARGET...]: configures DIR by its preset of
# CMakePresets.json (build: release, build-asan: sanitize, build-NAME: NAME)
# and builds the given targets, or everything. A first build takes minutes on
# a small machine, so it says so before it starts and shows its progress.
tonevault_build() {
    local build_dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    local preset
    case $build_dir in
    build) preset=release ;;
    build-asan) preset=sanitize ;;
    build-*) preset=${build_dir#build-} ;;
    *)
        echo "tonevault_build: no preset builds in $build_dir/" >&2
        return 1
        ;;
    esac
    if [ ! -f "$build_dir/build.ninja" ]; then
        echo "Configuring the build in $build_dir/ (about 10 seconds)..."
    fi
    cmake --preset "$preset" >/dev/null
    local steps cores
    steps=$(ninja -C "$build_dir" -n "$@" 2>/dev/null | grep -c '^\[' || true)
    cores=$(nproc)
    # Most steps compile a Qt or GoogleTest source file: about 6 s of one
    # core each on an idle machine, and three times that measured on a
    # 2-core machine shared with other builds. A range that holds on both.
    if [ "${steps:-0}" -ge 20 ]; then
        local low=$(((steps * 6 / cores + 59) / 60)) high=$(((steps * 20 / cores + 59) / 60))
        echo "Building Tonevault: $steps steps, $low to $high min on $cores cores depending on" \
            "the machine's speed and load (later builds redo only what changed)."
    fi
    NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %p] "} \
        cmake --build "$build_dir" --parallel "$cores" "${targets[@]}"
}
