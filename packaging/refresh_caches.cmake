# Run by `cmake --install` after the desktop files are in place: refreshes the
# desktop's caches under the install prefix, where their tools exist, so that
# the file types and icons of an install into, say, ~/.local work at once.
# Quietly: a tool that is missing or fails is no failure of the install, as
# the desktop can rebuild its caches. A staged install (DESTDIR, as the Debian
# package is made) is left alone: the package's triggers refresh the caches
# where it is installed, and no cache belongs in the package.
#
# Expects tonevault_datadir, the data folder as the build configured it.
if("$ENV{DESTDIR}" STREQUAL "")
    if(IS_ABSOLUTE "${tonevault_datadir}")
        set(tonevault_share "${tonevault_datadir}")
    else()
        set(tonevault_share "${CMAKE_INSTALL_PREFIX}/${tonevault_datadir}")
    endif()

    find_program(tonevault_update_mime update-mime-database NO_CACHE)
    if(tonevault_update_mime)
        execute_process(COMMAND "${tonevault_update_mime}" "${tonevault_share}/mime"
                        OUTPUT_QUIET ERROR_QUIET)
    endif()
    find_program(tonevault_update_desktop update-desktop-database NO_CACHE)
    if(tonevault_update_desktop)
        execute_process(COMMAND "${tonevault_update_desktop}" -q "${tonevault_share}/applications"
                        OUTPUT_QUIET ERROR_QUIET)
    endif()
    # Only an icon cache that is already there is refreshed: a new one would
    # hide the icons of programs installed later that never refresh it.
    set(tonevault_hicolor "${tonevault_share}/icons/hicolor")
    find_program(tonevault_update_icons gtk-update-icon-cache NO_CACHE)
    if(tonevault_update_icons AND EXISTS "${tonevault_hicolor}/icon-theme.cache")
        execute_process(COMMAND "${tonevault_update_icons}" -q -f -t "${tonevault_hicolor}"
                        OUTPUT_QUIET ERROR_QUIET)
    endif()
endif()
