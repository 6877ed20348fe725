# A Debian package of the player: `cpack -G DEB` in a build folder (a Release build is the one to
# ship). The package's dependencies on shared libraries are read from the installed program and
# its FFmpeg module by dpkg-shlibdeps; the Qt platform plugin, which Qt loads at run time, is
# named by hand.
set(CPACK_PACKAGE_NAME xingfan-player)
set(CPACK_PACKAGE_VENDOR "星帆公司")
set(CPACK_PACKAGE_CONTACT "xingfan-player maintainers <service@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop audio player for MP3 files and .qyl playlists")
set(CPACK_PACKAGE_DESCRIPTION
    "A small audio player with a Simplified Chinese interface. It plays MP3, WAV and the\nsound of AVI files, one file at a time, or a playlist kept in its own window and\nsaved as a .qyl file.")
# The install scripts see the real prefix (/usr) and DESTDIR, so that the desktop entry names
# /usr/bin/xingfan-player and the databases are left to the package manager's triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-microhei, qt6-translations-l10n, shared-mime-info, desktop-file-utils")

include(CPack)
