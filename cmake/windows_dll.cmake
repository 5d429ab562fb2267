# VARNELOX.DLL: the logic with the Windows platform layer, its resources
# compiled from resources/varnelox.rc, and the export table of the .def file
# generated from module/frame/varnelox.exports (every export by name and by
# ordinal).
enable_language(RC)

# The C and C++ runtimes and winpthread are linked in, so the DLL and the test
# programs need no other DLL beside the system's.
set(VARNELOX_STATIC_RUNTIME -static-libgcc -static-libstdc++ -static)

# Logic and backend linked straight into a test program (with the resources,
# so the program's own module serves as the library's): for tests that look
# at module data or install a fake platform.
add_library(varnelox_win32_internal INTERFACE)
target_sources(varnelox_win32_internal INTERFACE
  $<TARGET_OBJECTS:varnelox_win32> ${VARNELOX_RC_SCRIPT})
target_link_libraries(varnelox_win32_internal INTERFACE varnelox_logic varnelox_formats)
target_link_options(varnelox_win32_internal INTERFACE ${VARNELOX_STATIC_RUNTIME})

add_library(varnelox SHARED
  $<TARGET_OBJECTS:varnelox_frame_entry>
  ${VARNELOX_RC_SCRIPT}
  ${VARNELOX_DEF_FILE})
add_library(varnelox::varnelox ALIAS varnelox)
target_link_libraries(varnelox PRIVATE varnelox_win32 varnelox_logic)
target_include_directories(varnelox PUBLIC
  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_options(varnelox PRIVATE ${VARNELOX_STATIC_RUNTIME} -Wl,--no-undefined)
set_target_properties(varnelox PROPERTIES
  OUTPUT_NAME VARNELOX
  PREFIX ""
  SUFFIX ".DLL"
  IMPORT_PREFIX ""
  IMPORT_SUFFIX ".lib"
  LINK_DEPENDS ${VARNELOX_DEF_FILE})
add_dependencies(varnelox varnelox_export_list)

# The linker's import library of the 32-bit DLL would offer the plain names,
# but clients of varnelox.h call the decorated __stdcall symbols
# (HOTKEYTOSTRING@12): dlltool makes the import library that has those,
# importing each by its plain name (--kill-at).
if(VARNELOX_STDCALL_EXPORTS)
  find_program(VARNELOX_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
  add_custom_command(TARGET varnelox POST_BUILD
    COMMAND ${VARNELOX_DLLTOOL} --kill-at -d ${VARNELOX_IMPORT_DEF_FILE}
            -D $<TARGET_FILE_NAME:varnelox> -l $<TARGET_LINKER_FILE:varnelox>
    COMMENT "Making the import library of the 32-bit VARNELOX.DLL"
    VERBATIM)
endif()

# What the Windows archive of a release holds (scripts/package): the DLL, its
# import library with the .def file it was made from, the header, and a
# README for Windows clients.
if(VARNELOX_STDCALL_EXPORTS)
  set(VARNELOX_CLIENT_DEF_FILE ${VARNELOX_IMPORT_DEF_FILE})
  set(VARNELOX_WINDOWS_ARCH x86)
  set(VARNELOX_WINDOWS_GCC i686-w64-mingw32-gcc)
  set(VARNELOX_WINDOWS_CALLS "
On 32-bit Windows the exports are __stdcall (VARNELOXAPI in the header): the
callee takes its arguments off the stack. The DLL exports the plain names
(HOTKEYTOSTRING); the import library gives a program the decorated symbols
that its compiler calls (HOTKEYTOSTRING@12) and imports each by its plain
name. The .def file lists the decorated names: with it, dlltool --kill-at
makes the same import library.
")
else()
  set(VARNELOX_CLIENT_DEF_FILE ${VARNELOX_DEF_FILE})
  set(VARNELOX_WINDOWS_ARCH x64)
  set(VARNELOX_WINDOWS_GCC x86_64-w64-mingw32-gcc)
  set(VARNELOX_WINDOWS_CALLS "")
endif()
install(TARGETS varnelox
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${VARNELOX_CLIENT_DEF_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME VARNELOX.def)
install(FILES ${PROJECT_SOURCE_DIR}/include/varnelox.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
  ${PROJECT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

if(VARNELOX_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

if(VARNELOX_BUILD_BENCH)
  add_subdirectory(bench/windows)
endif()
