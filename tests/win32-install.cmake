# What goes to users: the portable zip (its entries and bytes) and the installer, installed and
# removed silently under Wine in a prefix of the test's own, per user and for all users
# (windows/installer.sh). Both are made with the build (packaging/windows).
find_package(Python3 COMPONENTS Interpreter)
if(TARGET windows_zip AND Python3_Interpreter_FOUND)
    get_target_property(zintra_zip windows_zip ZINTRA_PACKAGE_FILE)
    get_target_property(zintra_stage windows_zip ZINTRA_STAGE_DIR)
    add_test(NAME windows_zip COMMAND ${Python3_EXECUTABLE}
        ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-zip.py ${zintra_zip} ${zintra_stage}
        ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/windows/make-zip.py
        ${PROJECT_VERSION})
    set_tests_properties(windows_zip PROPERTIES TIMEOUT 60 LABELS windows)
endif()

find_program(ZINTRA_WINE_PROGRAM wine)
if(TARGET windows_installer AND ZINTRA_WINE_PROGRAM AND CMAKE_HOST_UNIX)
    get_target_property(zintra_setup windows_installer ZINTRA_PACKAGE_FILE)
    get_target_property(zintra_stage windows_installer ZINTRA_STAGE_DIR)
    # What the installer asks before it touches a file: whether zintra's mutex is there.
    add_executable(mutex_probe windows/mutex_probe.cpp)
    target_link_options(mutex_probe PRIVATE -municode)
    # A user going through the installer's pages, Enter on each, to the finish page's offer.
    add_executable(installer_pages windows/installer_pages.cpp)
    target_link_options(installer_pages PRIVATE -municode)
    add_test(NAME windows_installer COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer.sh
        ${zintra_setup} ${zintra_stage} ${PROJECT_VERSION} $<TARGET_FILE:mutex_probe>
        $<TARGET_FILE:installer_pages>)
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300 LABELS windows)
endif()
