# The Debian package, made from the same build with CPack: `cpack -G DEB` in the build directory,
# or the `package` target. Everything goes under /usr; the package's copyright file is made from
# LICENSE and its changelog from packaging/debian/changelog, in the forms Debian's policy asks for,
# and the manual page from packaging/zintra.1.
if(WIN32 OR APPLE)
    return()
endif()

set(ZINTRA_MAINTAINER "zintra developers <zintra-developers@users.noreply.github.com>")
set(ZINTRA_HOMEPAGE "https://github.com/zintra/zintra")

# /usr/share/doc/zintra/copyright in the machine-readable format: the licence's own text, its
# copyright line taken out into the header.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zintra_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${zintra_license}")
set(zintra_copyright_holder "${CMAKE_MATCH_1}")
if(zintra_copyright_holder STREQUAL "")
    message(FATAL_ERROR "LICENSE names no copyright holder")
endif()
string(REGEX REPLACE "^MIT License\n+Copyright \\(c\\) [^\n]+\n+" "" zintra_license_body
    "${zintra_license}")
string(STRIP "${zintra_license_body}" zintra_license_body)
string(REGEX REPLACE "\n\n" "\n.\n" zintra_license_body "${zintra_license_body}")
string(REGEX REPLACE "\n" "\n " zintra_license_body "${zintra_license_body}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${ZINTRA_MAINTAINER}
Source: ${ZINTRA_HOMEPAGE}

Files: *
Copyright: ${zintra_copyright_holder}
License: MIT
 ${zintra_license_body}
")

# A native package's changelog is changelog.gz, compressed at the highest level and without a
# time stamp, so that the same source gives the same bytes.
find_program(ZINTRA_GZIP gzip REQUIRED)
execute_process(COMMAND ${ZINTRA_GZIP} -9nc
    INPUT_FILE ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${ZINTRA_GZIP} -9nc
    INPUT_FILE ${PROJECT_SOURCE_DIR}/packaging/zintra.1
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/zintra.1.gz
    COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${PROJECT_SOURCE_DIR}/packaging/zintra.1)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/zintra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZINTRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "link maker for the recordings of voice replies")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZINTRA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links come from dpkg-shlibdeps; what it loads or runs by name is
# added here: Qt's platform plugins, the font with Hangul and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-nanum, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The synopsis is the summary above; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"zintra turns the address of a voice-reply link-tag page of a community site
into a link to the reply's recording. Paste the address into its one small
window and press Download; zintra writes a one-line page with the link into
the folder it was started in and opens it in the browser, from which the
recording can be saved.
.
The same conversion works from the command line, for scripts that want the
recording's address.")
include(CPack)
