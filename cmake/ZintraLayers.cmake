# The folders stand in one order (app, then ui, then draw and link side by side, then platform;
# res beside them at the bottom), and a folder may use only what stands below it.
#
# Each folder's library hands its users an include root that holds that one folder and nothing
# else, so "platform/Dialog.h" resolves in code that links the platform library and nowhere else:
# an include that runs up the order does not compile. scripts/check-layers says the same of the
# source text, and also catches an include between two folders that happen to be linked together.
function(zintra_export_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    if(NOT IS_SYMLINK ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
