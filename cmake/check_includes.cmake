# Fails when a source file of the library or of the command includes a file
# that its folder may not include: includes run one way, from the module's
# frame at the top down to the file formats and the platform interface (the
# table below; README.md, "Layers", shows the same table).
#
#   cmake -DSOURCE_DIR=dir [-DPLANT_FILE=path -DPLANT_INCLUDE=header] -P check_includes.cmake
#
# PLANT_FILE and PLANT_INCLUDE check the tree as if PLANT_FILE also included
# PLANT_INCLUDE ("<name>" for a system header): the tests show with it that a
# wrong include fails.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=dir -P check_includes.cmake")
endif()

# Each folder (the longest prefix of a file's path wins) and what its files may
# include, by path prefix. "varnelox.h" is the public header. Angle-bracket
# includes are system headers, and only the folders of VARNELOX_SYSTEM_HEADERS
# may include any that is not a C++ standard header.
set(VARNELOX_FOLDERS
  module/frame/ display_names/ hotkey_sets/ dialog/ hotkeys/
  module/ platform/posix/ platform/win32/ platform/ formats/ resources/
  include/ tools/varnelox/)

set(allowed_module/frame/
  module/ dialog/ hotkey_sets/ hotkeys/ display_names/ platform/ formats/ varnelox.h
  export_table.inc)
set(allowed_dialog/ dialog/ hotkeys/ module/ platform/platform.h varnelox.h)
set(allowed_hotkey_sets/ hotkey_sets/ display_names/ hotkeys/ module/ platform/platform.h varnelox.h)
set(allowed_hotkeys/ hotkeys/ display_names/ module/ platform/platform.h varnelox.h)
# The refresh reads the key table and rebuilds its lookup index, whose headers
# include nothing of display_names/.
set(VARNELOX_KEY_TABLE_HEADERS hotkeys/key_name_table.h hotkeys/key_table.h
  hotkeys/key_name_index.h hotkeys/hotkey_tokens.h)
set(allowed_display_names/ display_names/ ${VARNELOX_KEY_TABLE_HEADERS} module/
  platform/platform.h varnelox.h)
set(allowed_module/ module/ platform/platform.h varnelox.h)
# The pieces the two backends share: language modules, and the settings
# updates a thread has open with the per-thread containers that hold them.
set(VARNELOX_SHARED_BACKEND_HEADERS platform/language_modules.h platform/profile_updates.h
  platform/thread_owned.h platform/module_lock.h)
set(allowed_platform/ platform/platform.h ${VARNELOX_SHARED_BACKEND_HEADERS} module/text.h
  formats/ varnelox.h)
set(allowed_platform/posix/ platform/posix/ platform/platform.h ${VARNELOX_SHARED_BACKEND_HEADERS}
  module/text.h formats/ resources/ varnelox.h)
set(allowed_platform/win32/ platform/win32/ platform/platform.h ${VARNELOX_SHARED_BACKEND_HEADERS}
  module/text.h formats/ varnelox.h)
set(allowed_formats/ formats/ module/text.h)
set(allowed_resources/ resources/)
set(allowed_include/)
# The command: the exports, the file formats and the library's pure helpers.
set(allowed_tools/varnelox/ tools/varnelox/ formats/ resources/ platform/platform.h varnelox.h)

# The pure helpers that the library and the command share (varnelox_common and
# varnelox_text): they hold no module state and include only each other, the
# platform interface's constants and the public header.
set(VARNELOX_PURE_HEADERS
  module/text.h display_names/module_path.h display_names/language_rules.h hotkeys/key_table.h
  hotkeys/hotkey_tokens.h hotkey_sets/assignable_value.h hotkey_sets/set_rules.h
  platform/posix/settings_directory.h platform/posix/file_names.h platform/posix/settings_files.h
  platform/posix/system_calls.h)
list(APPEND allowed_tools/varnelox/ ${VARNELOX_PURE_HEADERS})
set(allowed_pure ${VARNELOX_PURE_HEADERS} platform/platform.h varnelox.h)

# The rules that the table cannot say by folder: the frame is included by
# nobody outside it, and the key table's headers include nothing of display_names/.
set(VARNELOX_FRAME module/frame/)
set(VARNELOX_SYSTEM_HEADERS include/ platform/posix/ platform/win32/ tools/varnelox/)


function(folder_of path out)
  set(best "")
  foreach(folder IN LISTS VARNELOX_FOLDERS)
    string(LENGTH "${folder}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    string(LENGTH "${best}" best_length)
    if(head STREQUAL folder AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The table row that applies to a file: a pure helper's, else its folder's.
function(row_of path out)
  foreach(header IN LISTS VARNELOX_PURE_HEADERS)
    string(REGEX REPLACE "\\.h$" "." stem "${header}")
    string(FIND "${path}" "${stem}" at)
    if(at EQUAL 0)
      set(${out} pure PARENT_SCOPE)
      return()
    endif()
  endforeach()
  folder_of("${path}" folder)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

function(starts_with text prefix out)
  string(LENGTH "${prefix}" length)
  string(SUBSTRING "${text}" 0 ${length} head)
  if(head STREQUAL prefix)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
set(checked 0)

# Checks one include line of a file; appends to failures in the caller.
macro(check_include file row folder line)
  if("${line}" MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    set(target "${CMAKE_MATCH_1}")
    set(who "${row}")
    set(ok FALSE)
    foreach(prefix IN LISTS allowed_${row})
      starts_with("${target}" "${prefix}" hit)
      if(hit)
        set(ok TRUE)
      endif()
    endforeach()
    starts_with("${target}" "${VARNELOX_FRAME}" into_frame)
    if(into_frame AND NOT row STREQUAL VARNELOX_FRAME)
      set(ok FALSE)
    endif()
    if(file IN_LIST VARNELOX_KEY_TABLE_HEADERS)
      starts_with("${target}" "display_names/" into_display_names)
      if(into_display_names)
        set(who "the key table's header")
        set(ok FALSE)
      endif()
    endif()
    if(NOT ok AND row STREQUAL "pure")
      set(who "a pure helper")
    endif()
    if(NOT ok)
      string(APPEND failures "  ${file} includes \"${target}\", which ${who} may not include\n")
    endif()
  elseif("${line}" MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
    set(target "${CMAKE_MATCH_1}")
    if(NOT folder IN_LIST VARNELOX_SYSTEM_HEADERS AND target MATCHES "[./]")
      string(APPEND failures "  ${file} includes the system header <${target}>, which only the backends may include\n")
    endif()
  endif()
endmacro()

set(sources "")
foreach(folder IN LISTS VARNELOX_FOLDERS)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}*.h"
       "${SOURCE_DIR}/${folder}*.cpp" "${SOURCE_DIR}/${folder}*.c")
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
if(PLANT_FILE AND NOT PLANT_FILE IN_LIST sources)
  message(FATAL_ERROR "${PLANT_FILE} is not one of the checked files")
endif()

foreach(file IN LISTS sources)
  folder_of("${file}" folder)
  row_of("${file}" row)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  if(PLANT_FILE AND file STREQUAL PLANT_FILE)
    if(PLANT_INCLUDE MATCHES "^<")
      list(APPEND lines "#include ${PLANT_INCLUDE}")
    else()
      list(APPEND lines "#include \"${PLANT_INCLUDE}\"")
    endif()
  endif()
  foreach(line IN LISTS lines)
    check_include("${file}" "${row}" "${folder}" "${line}")
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

list(LENGTH sources file_count)
if(failures)
  message(FATAL_ERROR "includes against the allowed directions:\n${failures}")
endif()
message(STATUS "${checked} includes in ${file_count} files run the allowed directions")
