# Turns the export list (module/frame/varnelox.exports) into what each build
# needs: the .def file of VARNELOX.DLL, the version script of libvarnelox.so
# and the C++ table of the exports by ordinal. With -DSTDCALL=ON (the 32-bit
# DLL) the .def file exports each plain name from its decorated __stdcall
# symbol (NAME=NAME@BYTES), so that the export table holds plain names only;
# IMPORT_DEF is then the .def file of its import library, made by dlltool
# --kill-at: the decorated symbols that clients of varnelox.h link against,
# imported by their plain names.
#
#   cmake -DEXPORTS=varnelox.exports [-DDEF=varnelox.def [-DSTDCALL=ON]
#         [-DIMPORT_DEF=varnelox_import.def]] [-DMAP=varnelox.map]
#         [-DTABLE=export_table.inc] -P export_list.cmake
#
# It stops with an error at a line it cannot read, an ordinal that is not
# the next one (the ordinals run from 1 without a gap) or a name given twice.
cmake_minimum_required(VERSION 3.25)

if(NOT EXPORTS)
  message(FATAL_ERROR "usage: cmake -DEXPORTS=file.exports [-DDEF=] [-DMAP=] [-DTABLE=] -P export_list.cmake")
endif()

file(STRINGS "${EXPORTS}" lines)
set(ordinal_names "")
set(argument_bytes "")
set(noname_names "")
set(host_names "")
set(all_names "")
set(next_ordinal 1)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES "^([0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)([ \t]+noname)?$")
    set(ordinal ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    list(APPEND argument_bytes ${CMAKE_MATCH_3})
    if(NOT ordinal EQUAL next_ordinal)
      message(FATAL_ERROR "${EXPORTS}:${line_number}: ordinal ${ordinal}, expected ${next_ordinal}")
    endif()
    math(EXPR next_ordinal "${next_ordinal} + 1")
    list(APPEND ordinal_names ${name})
    if(CMAKE_MATCH_4)
      list(APPEND noname_names ${name})
    endif()
  elseif(line MATCHES "^host[ \t]+([A-Za-z_][A-Za-z0-9_]*)$")
    set(name ${CMAKE_MATCH_1})
    list(APPEND host_names ${name})
  else()
    message(FATAL_ERROR "${EXPORTS}:${line_number}: not an export line: ${line}")
  endif()
  if(name IN_LIST all_names)
    message(FATAL_ERROR "${EXPORTS}:${line_number}: ${name} is listed twice")
  endif()
  list(APPEND all_names ${name})
endforeach()
list(LENGTH ordinal_names ordinal_count)
if(ordinal_count EQUAL 0)
  message(FATAL_ERROR "${EXPORTS}: no exports")
endif()

get_filename_component(list_name "${EXPORTS}" NAME)
set(notice "generated from ${list_name} by export_list.cmake: edit the list, not this file")

# Written only when the text changed, so that an unchanged list relinks nothing.
function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

# A .def file of every ordinal; each line is "NAME<form> @ORDINAL", where
# form turns the name into what the line exports: "" (the name itself),
# "=@" (NAME=NAME@BYTES) or "@" (NAME@BYTES).
function(write_def path form)
  set(text "; ${notice}\nLIBRARY \"VARNELOX.DLL\"\nEXPORTS\n")
  set(ordinal 0)
  foreach(name IN LISTS ordinal_names)
    math(EXPR ordinal "${ordinal} + 1")
    set(flags "")
    if(name IN_LIST noname_names)
      set(flags " NONAME")
    endif()
    math(EXPR slot "${ordinal} - 1")
    list(GET argument_bytes ${slot} bytes)
    set(suffix "")
    if(form STREQUAL "=@")
      set(suffix "=${name}@${bytes}")
    elseif(form STREQUAL "@")
      set(suffix "@${bytes}")
    endif()
    string(APPEND text "    ${name}${suffix} @${ordinal}${flags}\n")
  endforeach()
  write_if_changed("${path}" "${text}")
endfunction()

if(DEF)
  if(STDCALL)
    write_def("${DEF}" "=@")
  else()
    write_def("${DEF}" "")
  endif()
endif()
if(IMPORT_DEF)
  write_def("${IMPORT_DEF}" "@")
endif()

if(MAP)
  # The reserved entry is reached by ordinal only, so the shared library does
  # not export it by name.
  set(text "/* ${notice} */\n{\n  global:\n")
  foreach(name IN LISTS ordinal_names host_names)
    if(NOT name IN_LIST noname_names)
      string(APPEND text "    ${name};\n")
    endif()
  endforeach()
  string(APPEND text "  local:\n    *;\n};\n")
  write_if_changed("${MAP}" "${text}")
endif()

if(TABLE)
  # One VARNELOX_EXPORT_ENTRY(ordinal, name, symbol) per ordinal: name is the
  # quoted name, or nullptr for an export by ordinal only.
  set(text "// ${notice}\n")
  set(ordinal 0)
  foreach(name IN LISTS ordinal_names)
    math(EXPR ordinal "${ordinal} + 1")
    if(name IN_LIST noname_names)
      string(APPEND text "VARNELOX_EXPORT_ENTRY(${ordinal}, nullptr, ${name})\n")
    else()
      string(APPEND text "VARNELOX_EXPORT_ENTRY(${ordinal}, \"${name}\", ${name})\n")
    endif()
  endforeach()
  write_if_changed("${TABLE}" "${text}")
endif()
