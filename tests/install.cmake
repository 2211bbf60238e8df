# The program as a desktop installs and packages it: an install into a scratch prefix checked by
# the desktop's own validators, and the Debian package checked by dpkg-deb and lintian.
if(NOT UNIX OR APPLE)
    return()
endif()

add_test(NAME install_layout
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/layout.sh ${CMAKE_BINARY_DIR} ${ZINTRA_APP_ID})
add_test(NAME install_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/package.sh ${CMAKE_BINARY_DIR} ${ZINTRA_APP_ID}
        ${PROJECT_SOURCE_DIR})
set_tests_properties(install_layout install_package PROPERTIES LABELS install TIMEOUT 300
    ENVIRONMENT ZINTRA_MODULE_DIR=${ZINTRA_MODULE_DIR})
