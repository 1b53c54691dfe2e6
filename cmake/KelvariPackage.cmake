# The Debian package, made by CPack from the install rules: `cpack -G DEB`
# in the build directory. The libraries it needs are computed from the
# binaries (dpkg-shlibdeps); what the binaries load only at run time is named
# here. Every window is in Chinese: without a CJK font it shows only boxes, so
# the fonts are a dependency. Qt's Chinese translations only put its own
# dialogs (the file dialog's buttons, the print dialog) into Chinese; without
# them these show in English and work all the same, so they are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvari)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvari developers")
set(CPACK_PACKAGE_CONTACT "The Kelvari developers <author@kelvari.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "case notebook for six-line and Qi Men Dun Jia consultations")
# The long description as dpkg shows it: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvari keeps Chinese divination cases: who asked, who interpreted, when (the
Gregorian time and the lunar time with the four pillars), the subject, the
category, and the chart, a six-line hexagram chart or a Qi Men Dun Jia plate.
It casts and derives the charts, shows the cases in a tree, finds, counts,
prints, exports and imports them, and carries a perpetual calendar, editable
reference texts, note menus and an address book.

kelvari-cli is its command-line companion over the same cases: the calendar,
the charts, the pattern search, and listing, finding, exporting and importing
cases from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(WARNING "The Debian package installs into /usr, but this build names "
                  "${CMAKE_INSTALL_PREFIX} in its manual pages and data path: configure "
                  "with -DCMAKE_INSTALL_PREFIX=/usr to make the package.")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvari.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# Files a packaging run must not pick up from the source tree.
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
