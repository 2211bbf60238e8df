# A second build of the program, for the tests and benchmarks of saving recordings: the same
# sources and options, with the media host set to a server of their own on 127.0.0.1. Only the
# zintra target is built; the program under test is the program, not a copy with a back door.
#
# The port is fixed when the build is configured, like the host. Each build tree gets its own
# (from the path of the tree, below the range the system hands out for outgoing connections), so
# that builds side by side do not meet; the tests check that it is free before they start the
# server there, and say how to pick another.
include(ExternalProject)

string(MD5 zintra_tree_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${zintra_tree_hash}" 0 4 zintra_tree_hash)
math(EXPR zintra_default_port "0x${zintra_tree_hash} % 12000 + 20000")
set(ZINTRA_LOOPBACK_PORT ${zintra_default_port} CACHE STRING
    "Loopback port of the tests' own media server, built into the program under test")

set(ZINTRA_LOOPBACK_DIR ${CMAKE_BINARY_DIR}/loopback)
set(ZINTRA_LOOPBACK_EXE ${ZINTRA_LOOPBACK_DIR}/app/zintra${CMAKE_EXECUTABLE_SUFFIX})
if(TARGET zintra_loopback)
    return()  # included before, from the tests or the benchmarks: the paths above are all it adds
endif()
# A cross build's second build is made by the same compiler for the same system.
set(zintra_loopback_cross)
if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND zintra_loopback_cross -DCMAKE_TOOLCHAIN_FILE:FILEPATH=${CMAKE_TOOLCHAIN_FILE})
endif()
if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND zintra_loopback_cross
        -DCMAKE_CXX_COMPILER_LAUNCHER:STRING=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(zintra_loopback
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${ZINTRA_LOOPBACK_DIR}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_CACHE_ARGS
        -DZINTRA_MEDIA_HOST:STRING=127.0.0.1:${ZINTRA_LOOPBACK_PORT}
        -DZINTRA_LINKTAG_HOST:STRING=${ZINTRA_LINKTAG_HOST}
        -DZINTRA_BUILD_TESTS:BOOL=OFF
        -DZINTRA_BUILD_BENCH:BOOL=OFF
        -DZINTRA_SANITIZE:BOOL=${ZINTRA_SANITIZE}
        -DZINTRA_WERROR:BOOL=${ZINTRA_WERROR}
        -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}
        -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
        ${zintra_loopback_cross}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zintra
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ZINTRA_LOOPBACK_EXE}
    INSTALL_COMMAND ""
    STEP_TARGETS build)
