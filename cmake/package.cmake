# `cpack -G DEB` in the build folder makes the Debian package of what `cmake --install`
# installs, under /usr. Its dependencies are the libraries the program links, found by
# dpkg-shlibdeps (Qt's own package brings the platform plugins that give it a window or
# none), and the fonts its pictures are drawn with.
#
# The program is built for the building machine's processor (TESSALY_HOST_SSE41): a
# package for other machines is built with -DTESSALY_HOST_SSE41=OFF.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VENDOR Tessaly)
set(CPACK_PACKAGE_CONTACT "Tessaly developers <tessaly@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for nested blob-and-edge diagrams")
set(CPACK_PACKAGE_DESCRIPTION "Tessaly draws Function and Process blobs that nest by containment and carry \
hierarchy labels, joined by curved edges in four end styles, with a name, definition and comments for \
every item. The same program converts diagrams without a display to PNG, SVG and PDF pictures and to a \
tab-separated text table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
include(CPack)
