# Installation layout and the two Debian packages:
#   lhc         the desktop program and lhc-cli's drawing module (component "desktop")
#   lhc-server  lhc-cli with its man page, bash completion and a systemd unit for `lhc-cli serve`
#               (component "server"); it pulls in no desktop libraries.
include(GNUInstallDirs)

# The changelog and the copyright go into each package's doc folder.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nc changelog > changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
add_custom_target(lhc_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

foreach(component desktop server)
  if(component STREQUAL "desktop")
    set(package lhc)
  else()
    set(package lhc-server)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/lhc-server.service
        DESTINATION lib/systemd/system COMPONENT server)

# The operator's guide with its pictures beside the desktop program (its Help menu opens it), the
# installation guide in both packages.
install(FILES ${PROJECT_SOURCE_DIR}/docs/USER-GUIDE.md ${PROJECT_SOURCE_DIR}/docs/INSTALL.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lhc COMPONENT desktop)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lhc COMPONENT desktop
        FILES_MATCHING PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/docs/INSTALL.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lhc-server COMPONENT server)
# INSTALL.md is the administrator's guide, which lintian takes for upstream build instructions.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/lhc DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/lhc-server DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT server)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "lhc")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "lhc maintainers <maintainers@example.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server)
if(LHC_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME "lhc")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "lhc-server (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
    "bet bookkeeping and exposure tracking for a number draw
The desktop program of a bookmaker of a seven-number draw: it records the
clients' bets from every source, shows the exposure on every number, decides
what to keep and what to report to upstream dealers, and settles the period
into ledgers and statements. Several stations can share one PostgreSQL
database; one station works on its own SQLite database.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "lhc-server")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, adduser")
# The system user lhc and the service's life: made on install, stopped on remove, data kept until purge.
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/lhc-server/postinst
    ${PROJECT_SOURCE_DIR}/packaging/lhc-server/prerm
    ${PROJECT_SOURCE_DIR}/packaging/lhc-server/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# lhc-cli draws (statement --pdf, trend plot --svg) with the lhc-cli-pictures module of the desktop package.
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "lhc (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "command line and network receive service of lhc
lhc-cli runs the bookkeeping of lhc without a window: scripts, checks and
the network receive service that books the orders of client stations
(lhc-cli serve, started by the lhc-server systemd unit). Output is TSV or
JSON; the service logs its connections, logins and refusals.")

include(CPack)
