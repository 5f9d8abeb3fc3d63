# cpack -G DEB: one package "kvx" of what cmake --install puts under /usr, its binaries
# stripped and its dependencies read from them by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kvx)
set(CPACK_PACKAGE_VENDOR "KVX developers")
set(CPACK_PACKAGE_CONTACT "KVX developers <kvx@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "informative pricing for the reservation host")
set(CPACK_PACKAGE_DESCRIPTION
    "KVX is a desktop form in which a travel agent types an air itinerary and sends its\n"
    "informative pricing request to the terminal session of the reservation host.\n"
    "The package includes kvx-host, a stand-in terminal session.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY kvx)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kvx.example.org/")
# Folders as Debian wants them, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian's changelog, compressed as policy asks, beside the copyright file.
set(KVX_DEB_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${KVX_DEB_CHANGELOG}
                   COMMAND gzip -n -9 -c ${CMAKE_BINARY_DIR}/changelog.Debian > ${KVX_DEB_CHANGELOG}
                   DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian)
add_custom_target(kvx_deb_changelog ALL DEPENDS ${KVX_DEB_CHANGELOG})
install(FILES ${KVX_DEB_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)
