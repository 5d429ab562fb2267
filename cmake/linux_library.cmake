# libvarnelox.so: the logic with the Linux platform layer. Only the exports
# and the host services are visible (default hidden visibility and a version
# script).

# Logic and backend linked straight into a test program, for tests that
# install fakes.
add_library(varnelox_internal INTERFACE)
target_sources(varnelox_internal INTERFACE
  $<TARGET_OBJECTS:varnelox_posix> $<TARGET_OBJECTS:varnelox_frame_entry>)
target_link_libraries(varnelox_internal INTERFACE varnelox_logic varnelox_formats
  varnelox_resources ${CMAKE_DL_LIBS})

add_library(varnelox SHARED $<TARGET_OBJECTS:varnelox_frame_entry>)
add_library(varnelox::varnelox ALIAS varnelox)
target_link_libraries(varnelox PRIVATE varnelox_posix varnelox_logic)
target_include_directories(varnelox PUBLIC
  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# -Bsymbolic-functions: the library's own references to its exports (the
# ordinal table behind VarneloxGetProcAddress) bind inside the library, so
# that a private copy opened beside a linked one hands out its own entries.
target_link_options(varnelox PRIVATE
  -Wl,--version-script=${VARNELOX_VERSION_SCRIPT} -Wl,--no-undefined -Wl,-Bsymbolic-functions)
set_target_properties(varnelox PROPERTIES
  LINK_DEPENDS ${VARNELOX_VERSION_SCRIPT}
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
add_dependencies(varnelox varnelox_export_list)

include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)
