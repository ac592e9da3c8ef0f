# Installing the app as a desktop application, and its Debian package (cpack -G DEB).
#
#   bin/pimora                                   the program
#   share/pimora/                                the app package (found by the program)
#   share/applications/pl.kestrune.pimora.desktop
#   share/metainfo/pl.kestrune.pimora.metainfo.xml
#   share/icons/hicolor/{scalable,NxN}/apps/     the icon
#   share/man/man1/pimora.1.gz                   made from --help
include(GNUInstallDirs)

# Installing and packaging take what is built and build nothing themselves: the package
# needs only the program and its manual page, not the tests and benchmarks that `all` holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(PIMORA_APP_ID pl.kestrune.pimora)
set(PIMORA_PACKAGE_DIR "${CMAKE_INSTALL_DATADIR}/pimora")
# The date of the release named by the project's version.
set(PIMORA_RELEASE_DATE 2026-12-25)
# Where the screenshots of docs/ are published, for software centres.
set(PIMORA_SCREENSHOTS_URL "https://pimora.kestrune.pl/docs" CACHE STRING
    "Address under which the screenshots of docs/ are published")

# The program finds its package beside itself in the build tree (a link to the sources'
# package), relative to itself when installed under any prefix, else under the configured one.
file(RELATIVE_PATH _pimora_bin_to_package "/${CMAKE_INSTALL_BINDIR}" "/${PIMORA_PACKAGE_DIR}")
target_compile_definitions(pimora PRIVATE
  PIMORA_VERSION="${PROJECT_VERSION}"
  PIMORA_PACKAGE_FROM_BIN="${_pimora_bin_to_package}"
  PIMORA_INSTALLED_PACKAGE="${CMAKE_INSTALL_FULL_DATADIR}/pimora")
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_BINARY_DIR}/assets" SYMBOLIC)

install(TARGETS pimora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${PIMORA_PACKAGE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PIMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PIMORA_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${PIMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${PIMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/pimora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PIMORA_APP_ID}.svg)
foreach(_size 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${_size}x${_size}/${PIMORA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# The manual page, made from the built program's --help and --version.
find_program(PIMORA_HELP2MAN help2man)
if(PIMORA_HELP2MAN)
  set(_pimora_man ${CMAKE_BINARY_DIR}/pimora.1)
  add_custom_command(
    OUTPUT ${_pimora_man}.gz
    COMMAND ${PIMORA_HELP2MAN} --no-info --section=1 --name "glitter colouring app"
            --output=${_pimora_man} $<TARGET_FILE:pimora>
    COMMAND gzip -9nf ${_pimora_man}
    DEPENDS pimora
    COMMENT "Making the manual page from pimora --help"
    VERBATIM)
  add_custom_target(pimora_man ALL DEPENDS ${_pimora_man}.gz)
  install(FILES ${_pimora_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man is missing: no manual page is installed (scripts/install-deps installs it)")
endif()

# The Debian package: library dependencies come from dpkg-shlibdeps; the typefaces are
# read through fontconfig, so their packages are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pimora)
set(CPACK_PACKAGE_VENDOR Kestrune)
set(CPACK_PACKAGE_CONTACT "Kestrune <hello@pimora.kestrune.pl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "glitter colouring app")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a picture from a gallery of round thumbnails and colour it region by region:\n\
glitter of the selected colour is sprinkled or brushed on and sticks only inside that\n\
colour's regions. Finished pictures celebrate; work is saved per picture.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pimora.kestrune.pl)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-open-sans")
include(CPack)
