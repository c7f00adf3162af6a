# SPDX-License-Identifier: GPL-3.0-or-later
# Debian package of Tarvelon, built with `cpack -G DEB` in a build folder
# configured with -DCMAKE_INSTALL_PREFIX=/usr.

# The package installs where the build was configured to install, so the
# folders compiled into the program (the sample sounds) are the ones it ships.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(CPACK_PACKAGE_NAME tarvelon)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Velskora)
set(CPACK_PACKAGE_CONTACT "Velskora <tarvelon@velskora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvelon turns a screen or projector into the scoreboard of an indoor
archery range: for each end it shows a large countdown of seconds, a light of
three lamps and the pair of shooting groups on the line, and marks every change
of stage with beeps. Standard ends, a single group and warm-up ends are
supported.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarvelon.velskora.example/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the program links come from dpkg-shlibdeps. Loaded at run time:
# the X11 platform plugin, without which no window opens, and the sound
# library's PulseAudio backend, the only one the program uses, without which
# every beep is silent. Recommended: the sound theme whose alert stands in for
# a missing sample sound, and the metric twin of Arial that the layout is
# measured for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, fonts-liberation2")

# Debian's place for the licence of what a package installs.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvelon)

include(CPack)
