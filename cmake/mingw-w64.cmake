# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs) and runs what it builds under Wine: test discovery and CTest alike.
#   cmake -B build/mingw --toolchain cmake/mingw-w64.cmake \
#     -DMORVANE_GTEST_SOURCE=/usr/src/googletest -DMORVANE_GMP_TESTS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: Wine then needs no path to the compiler's libstdc++, libgcc and winpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian's wine64 package installs no wine64 on PATH.
find_program(MORVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_WINE})
