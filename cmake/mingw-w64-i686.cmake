# Cross-compiling the 32-bit Windows DLL (__stdcall exports) and its tests on
# Linux with Debian's mingw-w64 toolchain (g++-mingw-w64-i686); the tests run
# under 32-bit wine (wine32).
#
#   cmake -S . -B build-windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VARNELOX_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
