# Cross-compiling the Windows DLL and its tests on Linux with Debian's
# mingw-w64 toolchain (g++-mingw-w64-x86-64). The posix-threads variant gives
# std::mutex and std::thread through winpthread, which is linked statically.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNELOX_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VARNELOX_MINGW_PREFIX}-gcc-posix ${VARNELOX_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VARNELOX_MINGW_PREFIX}-g++-posix ${VARNELOX_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VARNELOX_MINGW_PREFIX}-windres REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${VARNELOX_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNELOX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through wine when CTest starts them.
find_program(VARNELOX_WINE NAMES wine)
if(VARNELOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNELOX_WINE})
endif()
