# Compiles every unit of sources.txt, as build.rs does (its sources included into one
# file), in C++14: each must stop with the one line of base/config.h that names what is
# needed, and with no other error.
#   cmake -DCXX=<compiler> -DROOT=<repository> -DWORK=<scratch dir> -P below_floor.cmake
file(STRINGS ${ROOT}/sources.txt lines)
set(units "")
set(unit -1)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^unit([ \t]|$)")
    math(EXPR unit "${unit} + 1")
    list(APPEND units ${unit})
    file(WRITE ${WORK}/unit-${unit}.cpp "")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    file(APPEND ${WORK}/unit-${unit}.cpp "#include \"${line}\"\n")
  endif()
endforeach()

foreach(unit IN LISTS units)
  execute_process(COMMAND ${CXX} -std=c++14 -fsyntax-only -I${ROOT} ${WORK}/unit-${unit}.cpp
                  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE output)
  string(REGEX MATCHALL ": (fatal )?error: " errors "${output}")
  list(LENGTH errors count)
  if(status EQUAL 0 OR NOT count EQUAL 1 OR NOT output MATCHES
     "base/config.h:[0-9]+:[0-9]+: error: (#error )?\"morvane needs C\\+\\+17 \\(-std=c\\+\\+17\\)")
    message(FATAL_ERROR "unit ${unit} in C++14, ${count} errors rather than config.h's one:\n${output}")
  endif()
endforeach()
message(STATUS "${CXX}: every unit stops at base/config.h's one line")
