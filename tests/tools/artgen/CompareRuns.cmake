# cmake -DGENERATOR=... -DCOMMITTED=... -DWORK=... -P CompareRuns.cmake

file(REMOVE_RECURSE "${WORK}")

foreach(run a b)
    execute_process(COMMAND "${GENERATOR}" "${WORK}/${run}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "generator run ${run} failed: ${result}")
    endif()
endforeach()

file(GLOB made RELATIVE "${WORK}/a" "${WORK}/a/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.png" "${COMMITTED}/*.jpg")
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "generated and committed file lists differ:\n made: ${made}\n committed: ${committed}")
endif()

set(failures "")
foreach(name ${made})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a/${name}" "${WORK}/b/${name}"
                    RESULT_VARIABLE runs_differ)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/a/${name}" "${COMMITTED}/${name}"
                    RESULT_VARIABLE drifted)
    if(runs_differ)
        list(APPEND failures "${name}: two runs differ")
    elseif(drifted)
        list(APPEND failures "${name}: differs from the committed file (regenerate resources/)")
    endif()
endforeach()

list(LENGTH made count)
if(failures)
    string(REPLACE ";" "\n" failures "${failures}")
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${count} images: two runs identical and equal to the committed ones")
