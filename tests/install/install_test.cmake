# cmake --install BUILD_DIR into WORK_DIR/prefix, then build and run the
# client in CLIENT_DIR against the installed copy: once through
# find_package(varnelox), once with C_COMPILER and PKG_CONFIG --cflags --libs.

foreach(var BUILD_DIR WORK_DIR CLIENT_DIR GENERATOR C_COMPILER PKG_CONFIG)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")

# Runs a command and stops the test with its output when it fails.
function(run what)
  execute_process(COMMAND ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${what} failed (${status}):\n${command}\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed library, found whichever library directory the install chose.
file(GLOB_RECURSE installed_library ${prefix}/*/libvarnelox.so)
# (The library directory may be two deep, as Debian's lib/TRIPLET is.)
file(GLOB_RECURSE installed_pc ${prefix}/varnelox.pc)
list(FILTER installed_pc INCLUDE REGEX "/pkgconfig/varnelox\\.pc$")
file(GLOB_RECURSE installed_config ${prefix}/*/varneloxConfig.cmake)
foreach(found installed_library installed_pc installed_config)
  list(LENGTH ${found} count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${found}: expected one file under ${prefix}, found '${${found}}'")
  endif()
endforeach()
if(NOT EXISTS ${prefix}/include/varnelox.h)
  message(FATAL_ERROR "no header at ${prefix}/include/varnelox.h")
endif()
get_filename_component(library_dir ${installed_library} DIRECTORY)
get_filename_component(pc_dir ${installed_pc} DIRECTORY)

# 1. A CMake project: find_package(varnelox), target varnelox::varnelox.
set(cmake_client ${WORK_DIR}/cmake-client)
list(JOIN c_flags " " c_flags_text)
run("configuring the find_package client"
  ${CMAKE_COMMAND} -S ${CLIENT_DIR} -B ${cmake_client} -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
  -DCMAKE_C_FLAGS=${c_flags_text} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
run("building the find_package client" ${CMAKE_COMMAND} --build ${cmake_client})
run("running the find_package client" ${cmake_client}/installed_client ${installed_library})
message(STATUS "find_package: ${run_output}")

# 2. The compiler alone, with the flags that pkg-config gives.
run("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} PKG_CONFIG_LIBDIR=${pc_dir}
  ${PKG_CONFIG} --cflags --libs varnelox)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
set(pc_client ${WORK_DIR}/pkg-config-client)
run("building the pkg-config client"
  ${C_COMPILER} ${c_flags} ${CLIENT_DIR}/installed_client.c -o ${pc_client} ${pc_flags} -ldl)
run("running the pkg-config client"
  ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${library_dir} ${pc_client} ${installed_library})
message(STATUS "pkg-config: ${run_output}")

# 3. The command's manual page renders, and its bash completion offers the
# commands, the subcommands and the roles, as the installed command says.
file(GLOB_RECURSE installed_man ${prefix}/varnelox.1)
file(GLOB_RECURSE installed_completion ${prefix}/varnelox)
list(FILTER installed_completion INCLUDE REGEX "/bash-completion/completions/varnelox$")
if(NOT installed_man OR NOT installed_completion)
  message(FATAL_ERROR "no manual page or bash completion under ${prefix}")
endif()
find_program(MAN_PROGRAM man)
if(MAN_PROGRAM)
  run("rendering the manual page"
    ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C ${MAN_PROGRAM} -l ${installed_man})
  foreach(text "varnelox - see and change" "panzoom set" "W1xH1,W2xH2,MODE" "EXIT STATUS"
      "GORVANE.INI")
    string(FIND "${run_output}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the manual page lacks '${text}':\n${run_output}")
    endif()
  endforeach()
else()
  message(STATUS "man not installed: the manual page is not rendered")
endif()
# The installed command answers the installed completions; bash drives them.
# (A package build installs it without a run path: it finds the installed
# library as the system's, here through LD_LIBRARY_PATH.)
file(GLOB_RECURSE installed_command ${prefix}/bin/varnelox)
get_filename_component(installed_bin "${installed_command}" DIRECTORY)
set(completion_settings ${WORK_DIR}/completion-settings)
file(MAKE_DIRECTORY ${completion_settings})
function(complete line expected)
  run("completing '${line}'" ${CMAKE_COMMAND} -E env
    "PATH=${installed_bin}:$ENV{PATH}" LD_LIBRARY_PATH=${library_dir}
    VARNELOX_WINDOWS_DIR=${completion_settings} bash -c
    # Lines, not ";": a ";" would split the CMake argument.
    "source '${installed_completion}'
COMP_WORDS=(${line})
COMP_CWORD=$((\${#COMP_WORDS[@]} - 1))
_varnelox
echo \"\${COMPREPLY[*]}\"")
  string(STRIP "${run_output}" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "completing '${line}' gave '${got}', not '${expected}'")
  endif()
endfunction()
complete("varnelox lis" "listen")
complete("varnelox text --form ''" "settings display field gtk qt trigger keysym")
complete("varnelox pa" "panzoom")
complete("varnelox panzoom ''" "set clear reset")
complete("varnelox panzoom set Pan" "PanLeft PanRight PanUp PanDown")
complete("varnelox panzoom clear --force z" "ZoomIn ZoomOut")
complete("varnelox modeswitch ''" "add set remove reset")
complete("varnelox language build x.rc --format ''" "ne pe")
# The other shells' completions and the JSON Schema are installed beside it.
foreach(installed zsh/vendor-completions/_varnelox fish/vendor_completions.d/varnelox.fish
    varnelox/schemas/varnelox.schema.json)
  file(GLOB_RECURSE found ${prefix}/*/${installed})
  if(NOT found)
    message(FATAL_ERROR "${installed} is not installed under ${prefix}")
  endif()
endforeach()
message(STATUS "manual page and completion: ${installed_man} ${installed_completion}")
