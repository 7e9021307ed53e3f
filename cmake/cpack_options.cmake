# Read by cpack for each generator.  A Debian package installs where the
# build's usage text says the manual is, the install prefix the build was
# configured with; an archive stays relative, to be unpacked anywhere.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_TAV_INSTALL_PREFIX}")
endif()
