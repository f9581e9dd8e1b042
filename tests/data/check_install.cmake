# Installs the data component into a scratch prefix and checks what lands where:
# help files and their screenshots, sample worlds read-only, the desktop entry
# and the icons.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component korvelan_data
                        --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(share ${PREFIX}/${DATADIR})
set(expected
    korvelan/KVLHLPUK.hlp korvelan/KVLHlpru.hlp korvelan/KVLHlppl.hlp
    applications/korvelan.desktop
    icons/hicolor/scalable/apps/korvelan.svg)
# The help's screenshots lie beside the help files ("a,b,c"; empty without windows).
string(REPLACE "," ";" screenshots "${SCREENSHOTS}")
foreach(name ${screenshots})
    list(APPEND expected korvelan/${name})
endforeach()
foreach(size 16 32 48 64 128 256)
    list(APPEND expected icons/hicolor/${size}x${size}/apps/korvelan.png)
endforeach()
set(samples
    easy-square.gwo easy-square.txt ring.gwo ring.txt
    annihilating-pair.gwo annihilating-pair.txt)
foreach(name ${samples})
    list(APPEND expected korvelan/samples/${name})
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${share}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

foreach(name ${samples})
    execute_process(COMMAND stat -c %a ${share}/korvelan/samples/${name}
                    OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT mode STREQUAL "444")
        message(FATAL_ERROR "samples/${name} has mode ${mode}, not 444")
    endif()
    if(name MATCHES "\\.gwo$")
        file(SIZE ${share}/korvelan/samples/${name} size)
        if(NOT size EQUAL 3912)
            message(FATAL_ERROR "samples/${name} is ${size} bytes, not 3912")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
