# The Debian package: `cpack -G DEB` in a build folder makes
# armscore_<version>_<arch>.deb from what `cmake --install` installs.
set(CPACK_PACKAGE_NAME armscore)
set(CPACK_PACKAGE_VENDOR "Armscore developers")
set(CPACK_PACKAGE_CONTACT "Armscore developers <developers@armscore.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tournament program for the scorer at armwrestling competitions")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Armscore runs one weight class of an armwrestling competition on one arm,
or both arms of a double event: the entry of the pullers (by hand or from
a list file), the random draw, the double-elimination bracket decided fight
by fight with undo, places 1 to 6 with their scores, and the official
protocol as a word-processor document. Russian and English, with a
scorer's guide in both languages (F1 in the program).
.
The package also holds armscore-trace, which plays a tournament from a
script without windows.")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ARMSCORE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The libraries the programs link are found by dpkg-shlibdeps. What the
# program needs at run time without linking it is listed here, one package
# a line with what it is for; add yours.
set(ARMSCORE_RUNTIME_PACKAGES
  qt6-wayland           # Qt's platform plugin for Wayland (xcb's comes with libqt6gui6)
  qt6-translations-l10n # Qt's own texts in the standard dialogs
  libqt6sql6-sqlite     # Qt SQL driver: the competition store on one table
  libqt6sql6-psql       # Qt SQL driver: the competition store on a server
)
# Wanted but not needed: a word processor for the saved protocol, which the
# program opens with the desktop's handler for .docx.
set(ARMSCORE_RECOMMENDED_PACKAGES
  "libreoffice-writer | libreoffice-writer-nogui"
)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN ARMSCORE_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN ARMSCORE_RECOMMENDED_PACKAGES ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

include(CPack)
