# A shell's completion script, as the program makes it from its table of options: cmake
# -DPROGRAM=zintra -DSHELL_NAME=bash -DOUTPUT=file -P Completion.cmake. The descriptions (zsh
# shows them) are the English ones, whatever the language of the build.
set(ENV{LANGUAGE} en)
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${PROGRAM} --completion ${SHELL_NAME}
    OUTPUT_FILE ${OUTPUT}.new
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --completion ${SHELL_NAME} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
