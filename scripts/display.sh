# Sourced by ./run: decides whether the editor can use the display it was
# started with, or needs a private one.

# The probe opens the X display named by DISPLAY and makes one round trip, so a
# server that is gone, refuses this user or never answers is caught before the
# editor would abort inside Qt. A forwarded display that swallows packets would
# make the probe wait for minutes, hence the time limit.
tonevault_display_probe=xprop
tonevault_display_probe_seconds=5

# True when the editor can run where it was started: on the X display named by
# DISPLAY, or on Wayland when the user chose it through QT_QPA_PLATFORM; the
# platform to run on is then in tonevault_display_platform. Otherwise false,
# with tonevault_display_reason set to the one line that tells the user why a
# private display is started instead.
tonevault_display_usable() {
    tonevault_display_platform=
    tonevault_display_reason=
    # Any other platform left in the environment (offscreen, from running the
    # tests, say) would start an editor nobody can see.
    if [[ ${QT_QPA_PLATFORM:-} == wayland* && -n ${WAYLAND_DISPLAY:-} ]]; then
        tonevault_display_platform=$QT_QPA_PLATFORM
        return 0
    fi
    if [[ -n ${DISPLAY:-} ]]; then
        if timeout "$tonevault_display_probe_seconds" \
            "$tonevault_display_probe" -display "$DISPLAY" -root -len 0 WM_NAME >/dev/null 2>&1; then
            tonevault_display_platform=xcb
            return 0
        fi
        tonevault_display_reason="DISPLAY=$DISPLAY cannot be opened (no X server answers there, or it refuses this user): starting a private display served over VNC on 127.0.0.1 instead."
        return 1
    fi
    if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
        tonevault_display_reason="Only a Wayland display is set (WAYLAND_DISPLAY=$WAYLAND_DISPLAY, no DISPLAY) and the editor runs on X: starting a private display served over VNC on 127.0.0.1."
        return 1
    fi
    tonevault_display_reason="No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): starting a private one served over VNC on 127.0.0.1."
    return 1
}
