# Installation (`cmake --install`, CMAKE_INSTALL_PREFIX and DESTDIR honoured)
# and the Debian package built from it by CPack.
#
# The program looks for its extension for the web view's process in
# `web-extensions/` beside its own file, links resolved, so the two live
# together in a folder of their own under libexec and the command in bin is a
# relative link to the program: the layout holds under any prefix and DESTDIR.
include(GNUInstallDirs)

string(JSON PRODUCT_NAME GET "${APP_CONFIG_TEXT}" identity product_name)
string(JSON PRODUCT_VERSION GET "${APP_CONFIG_TEXT}" identity version)
string(JSON DEB_PACKAGE_NAME GET "${APP_CONFIG_TEXT}" package package_name)
string(JSON PACKAGE_SUMMARY GET "${APP_CONFIG_TEXT}" package description)

set(COMMAND_NAME velbrook)
set(PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/velbrook")
install(TARGETS velbrook RUNTIME DESTINATION "${PROGRAM_DIR}")
install(TARGETS velbrook_web_extension LIBRARY DESTINATION "${PROGRAM_DIR}/web-extensions")

file(RELATIVE_PATH PROGRAM_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBEXECDIR}/velbrook/velbrook")
set(COMMAND_LINK "${CMAKE_CURRENT_BINARY_DIR}/packaging/${COMMAND_NAME}")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/packaging")
file(CREATE_LINK "${PROGRAM_FROM_BIN}" "${COMMAND_LINK}" SYMBOLIC)
install(FILES "${COMMAND_LINK}" DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The entry, the icon and the window's class all carry the application's
# identifier; the shell names its windows' class after it.
set(ENTRY_COMMENT "Case intelligence for the defense of construction-injury claims")
set(DESKTOP_ENTRY "${CMAKE_CURRENT_BINARY_DIR}/packaging/${APP_IDENTIFIER}.desktop")
configure_file("${CMAKE_CURRENT_LIST_DIR}/desktop-entry.in" "${DESKTOP_ENTRY}" @ONLY)
install(FILES "${DESKTOP_ENTRY}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The icons the web client's build renders (icon-<size>.png, square) and the
# brand SVG they come from. The maskable one is a full-bleed tile for
# platforms that cut their own shape, not a desktop icon.
set(HICOLOR "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
file(GLOB APP_ICONS "${DIST_DIR}/icon-[0-9]*.png")
set(ICON_SIZES "")
foreach(icon IN LISTS APP_ICONS)
  get_filename_component(icon_name "${icon}" NAME)
  if(icon_name MATCHES "^icon-([0-9]+)\\.png$")
    set(size "${CMAKE_MATCH_1}")
    list(APPEND ICON_SIZES "${size}")
    install(FILES "${icon}" DESTINATION "${HICOLOR}/${size}x${size}/apps"
            RENAME "${APP_IDENTIFIER}.png")
  endif()
endforeach()
if(NOT ICON_SIZES OR NOT EXISTS "${DIST_DIR}/favicon.svg")
  message(FATAL_ERROR "DIST_DIR (${DIST_DIR}) lacks the application's icons "
                      "(icon-<size>.png and favicon.svg): build the web client first")
endif()
install(FILES "${DIST_DIR}/favicon.svg" DESTINATION "${HICOLOR}/scalable/apps"
        RENAME "${APP_IDENTIFIER}.svg")

# Installing and packaging take the build as it is and never start one: the
# top-level Makefile builds first, and the package test must not rebuild.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${DEB_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PRODUCT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PACKAGE_SUMMARY}")
# Lines of the extended description, wrapped for the package tools.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "The desktop client of ${PRODUCT_NAME}, the case-intelligence service for the"
       "defense of New York construction-injury claims: a native window that carries"
       "the web client inside its executable and serves it from memory.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PACKAGE_AUTHORS}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS TRUE)
include(CPack)
