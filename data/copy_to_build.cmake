# SPDX-License-Identifier: MIT
# Copies what the data component installs into the build tree given as BUILD,
# quietly: run at every build, it mostly finds every file up to date.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
            ${CMAKE_COMMAND} --install ${BUILD} --component korvelan_data --prefix ${BUILD}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Copying the installed data into the build tree failed:\n${output}")
endif()
