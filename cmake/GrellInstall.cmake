# Installs like a Debian program: the executable in bin/, the content in
# share/grell/ (found by the executable relative to itself), a desktop entry,
# the icon theme's sizes and the AppStream metadata; CPack makes a .deb of it.
include(GNUInstallDirs)

set(GRELL_INSTALL_CONTENT_DIR "${CMAKE_INSTALL_DATADIR}/grell")

if(TARGET grell)
  install(TARGETS grell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION ${GRELL_INSTALL_CONTENT_DIR}
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY "${GRELL_SOUNDS_BUILD_DIR}/" DESTINATION ${GRELL_INSTALL_CONTENT_DIR}/sounds
        FILES_MATCHING PATTERN "*.wav")
install(DIRECTORY "${GRELL_ICONS_BUILD_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file("${CMAKE_SOURCE_DIR}/packaging/grell.desktop.in" "${CMAKE_BINARY_DIR}/packaging/${GRELL_APP_ID}.desktop" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/grell.metainfo.xml.in" "${CMAKE_BINARY_DIR}/packaging/${GRELL_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${GRELL_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${GRELL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "grell")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person horror escape game in a locked school")
set(CPACK_PACKAGE_CONTACT "The Grell developers <grell@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
