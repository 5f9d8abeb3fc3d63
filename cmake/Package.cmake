# cpack -G DEB: one package "kvx" of what cmake --install puts under /usr, its binaries
# stripped and its dependencies read from them by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kvx)
set(CPACK_PACKAGE_VENDOR "KVX developers")
set(CPACK_PACKAGE_CONTACT "KVX developers <kvx@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "informative pricing for the reservation host")
set(CPACK_PACKAGE_DESCRIPTION
    "KVX is a desktop form in which a travel agent types an air itinerary\n"
    "and sends its informative pricing request to the terminal session of\n"
    "the reservation host. The package includes kvx-host, a stand-in\n"
    "terminal session.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY kvx)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the package is not native to Debian, so its changelog is
# changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kvx.example.org/")
# Folders as Debian wants them, whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian's changelog and the manual pages, compressed as its policy asks.
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
set(KVX_GZIPPED)
foreach(file ${CMAKE_BINARY_DIR}/changelog.Debian ${CMAKE_SOURCE_DIR}/data/man/kvx.1 ${CMAKE_SOURCE_DIR}/data/man/kvx-host.1)
  get_filename_component(name ${file} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gz
                     COMMAND gzip -n -9 -c ${file} > ${gzipped}
                     DEPENDS ${file})
  list(APPEND KVX_GZIPPED ${gzipped})
endforeach()
add_custom_target(kvx_gzipped ALL DEPENDS ${KVX_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/gz/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/gz/kvx.1.gz ${CMAKE_BINARY_DIR}/gz/kvx-host.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(CPack)
