# What both mingw-w64 toolchain files share: Debian's cross compilers for
# VARNELOX_MINGW_PREFIX (the posix-threads variant, which gives std::mutex and
# std::thread through winpthread, linked statically), the mingw sysroot, and
# wine to run the test programs.
set(CMAKE_SYSTEM_NAME Windows)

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
