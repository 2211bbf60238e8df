# The artwork: the committed pictures as the program finds them among its resources, and the
# generator that draws them.

# The tests reach the resources only through a static library, the way the program reaches them
# through its ui library: the pictures must still be there even though nothing refers to them.
add_library(zintra_art_link_probe STATIC test_art_link_probe.cpp)
target_link_libraries(zintra_art_link_probe PUBLIC zintra_res)

zintra_test(test_art SOURCES test_art.cpp qt_gtest_main.cpp
    LIBS zintra_art_link_probe zintra_platform Qt6::Gui Qt6::Widgets)
target_compile_definitions(test_art PRIVATE ZINTRA_RES_DIR="${PROJECT_SOURCE_DIR}/res")
if(TARGET makeart)
    target_compile_definitions(test_art PRIVATE ZINTRA_MAKEART="$<TARGET_FILE:makeart>")
    add_dependencies(test_art makeart)
endif()
