# Installing libvarnelox.so for other projects: the library, its header, a
# CMake package (find_package(varnelox) gives varnelox::varnelox) and a
# pkg-config file. Both descriptions find everything relative to their own
# place, so an installed tree can be moved or installed under any prefix
# (cmake --install BUILD --prefix DIR).
include(CMakePackageConfigHelpers)

set(VARNELOX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varnelox)

install(TARGETS varnelox EXPORT varneloxTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/varnelox.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The language-module directory, beside the library: a language's module
# LANG/VARNELO_.DLL goes into it, and GORVANE.INI names it with
# "ResourceDir=varnelox/LANG", which the library takes relative to its own
# directory.
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_LIBDIR}/varnelox)

install(EXPORT varneloxTargets
  NAMESPACE varnelox::
  FILE varneloxTargets.cmake
  DESTINATION ${VARNELOX_PACKAGE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/varneloxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/varneloxConfig.cmake
  INSTALL_DESTINATION ${VARNELOX_PACKAGE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/varneloxConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/varneloxConfig.cmake
  ${PROJECT_BINARY_DIR}/varneloxConfigVersion.cmake
  DESTINATION ${VARNELOX_PACKAGE_DIR})

# pkg-config: the prefix is found from the file's own directory.
set(VARNELOX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${VARNELOX_PKGCONFIG_DIR})
  set(VARNELOX_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH VARNELOX_PC_UP /root/${VARNELOX_PKGCONFIG_DIR} /root)
  string(REGEX REPLACE "/$" "" VARNELOX_PC_UP "${VARNELOX_PC_UP}")
  set(VARNELOX_PC_PREFIX "\${pcfiledir}/${VARNELOX_PC_UP}")
endif()
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(VARNELOX_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(VARNELOX_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/varnelox.pc.in ${PROJECT_BINARY_DIR}/varnelox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/varnelox.pc DESTINATION ${VARNELOX_PKGCONFIG_DIR})
