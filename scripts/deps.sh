# Sourced by ./run and ./test: installs the Debian packages the build, the
# tests and the headless display need, when any of them is missing.
TONEVAULT_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fontconfig
    libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev nlohmann-json3-dev
    fonts-liberation
    xauth tigervnc-standalone-server tigervnc-tools
)

tonevault_install_deps() {
    local missing=()
    local pkg
    for pkg in "${TONEVAULT_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tonevault_build DIR [TARGET...]: configures a Release build in DIR and
# builds the given targets, or everything.
tonevault_build() {
    local build_dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
}
