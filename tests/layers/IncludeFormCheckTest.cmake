# cmake -DCHECK=<CheckIncludes.cmake> -DWORK=<folder> -P IncludeFormCheckTest.cmake
# Plants includes in a scratch tree and runs the check on each file: the forms written
# from the repository root pass, those the compiler would find beside the file fail.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/engine/app/core")
file(WRITE "${WORK}/engine/app/Upper.h" "#pragma once\n")
file(WRITE "${WORK}/engine/app/core/Lower.h" "#pragma once\n")

set(cases
  "pass|#include \"engine/app/core/Lower.h\""
  "pass|#include <vector>"
  "pass|#include \"NotBesideTheFile.h\""
  "fail|#include \"../Upper.h\""
  "fail|  #  include \"Lower.h\""
  "fail|#include \"core/Lower.h\""
  "fail|#include \"${WORK}/engine/app/Upper.h\"")
set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 expected)
  list(GET parts 1 line)
  math(EXPR index "${index} + 1")
  # Sources in engine/app include the planted headers from there.
  set(dir "${WORK}/engine/app/core")
  if(line MATCHES "core/Lower.h\"$" AND NOT line MATCHES "engine/")
    set(dir "${WORK}/engine/app")
  endif()
  set(source "${dir}/Probe${index}.cpp")
  file(WRITE "${source}" "${line}\n")
  file(WRITE "${WORK}/files${index}" "${source}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILE_LIST=${WORK}/files${index} -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE "${source}")
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL expected)
    list(APPEND failures "${line}: expected ${expected}, got ${got}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The include-form check judged wrongly:\n  ${text}")
endif()
message(STATUS "The include-form check judged all planted includes right")
