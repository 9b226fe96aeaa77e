# Compiles every unit of units/, as build.rs does, in C++14: each must stop with the one line
# of base/config.h that names what is needed, and with no other error.
#   cmake -DCXX=<compiler> -DROOT=<repository> -P below_floor.cmake
file(GLOB units ${ROOT}/units/*.cpp)
foreach(unit IN LISTS units)
  execute_process(COMMAND ${CXX} -std=c++14 -fsyntax-only -I${ROOT} ${unit}
                  RESULT_VARIABLE status ERROR_VARIABLE output OUTPUT_VARIABLE output)
  string(REGEX MATCHALL ": (fatal )?error: " errors "${output}")
  list(LENGTH errors count)
  if(status EQUAL 0 OR NOT count EQUAL 1 OR NOT output MATCHES
     "base/config.h:[0-9]+:[0-9]+: error: (#error )?\"morvane needs C\\+\\+17 \\(-std=c\\+\\+17\\)")
    message(FATAL_ERROR "${unit} in C++14, ${count} errors rather than config.h's one:\n${output}")
  endif()
endforeach()
message(STATUS "${CXX}: every unit stops at base/config.h's one line")
