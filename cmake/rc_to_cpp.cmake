# Turns the library's resource script into C++: the STRINGTABLE entries and
# the VERSIONINFO block become the built-in table of resources/builtin_resources.h.
#
#   cmake -DRC_FILE=varnelox.rc -DOUTPUT=builtin_resources.cpp -P rc_to_cpp.cmake
#
# It reads the plain form that script is written in and stops with an error
# at anything else, so the built-in texts can never silently differ from
# what windres compiles: one entry per line ("ID, "text"" or "ID "text""),
# ids as numbers or #define names, ASCII text with "" \" \\ \n \t only.
cmake_minimum_required(VERSION 3.25)

if(NOT RC_FILE OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DRC_FILE=script.rc -DOUTPUT=file.cpp -P rc_to_cpp.cmake")
endif()

file(READ "${RC_FILE}" script)

# Block comments go first, keeping their line breaks so error lines stay right.
while(TRUE)
  string(FIND "${script}" "/*" open)
  if(open EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${script}" ${open} -1 rest)
  string(FIND "${rest}" "*/" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "${RC_FILE}: comment without end")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} comment)
  string(REGEX REPLACE "[^\n]" "" comment_lines "${comment}")
  string(SUBSTRING "${script}" 0 ${open} before)
  math(EXPR after_start "${close} + 2")
  string(SUBSTRING "${rest}" ${after_start} -1 after)
  set(script "${before}${comment_lines}${after}")
endwhile()

string(FIND "${script}" "[" bracket)
if(NOT bracket EQUAL -1)
  message(FATAL_ERROR "${RC_FILE}: \"[\" is not supported in this script")
endif()
# ";" would split the list of lines; carry it through as another byte.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" script "${script}")
string(REPLACE "\r" "" script "${script}")
string(REPLACE "\n" ";" lines "${script}")

set(id_pattern "([A-Za-z_][A-Za-z0-9_]*|0[xX][0-9a-fA-F]+|[0-9]+)")
set(text_pattern "\"(([^\"\\\\]|\\\\.|\"\")*)\"")
set(number_pattern "(0[xX][0-9a-fA-F]+|[0-9]+)")
set(version_pattern "[ \t]+([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*,[ \t]*([0-9]+)[ \t]*$")

# The numeric value of an id: a number, or a name from #define.
function(resolve_id token line_no out)
  if(token MATCHES "^[0-9]")
    math(EXPR value "${token}")
  elseif(DEFINED define_${token})
    set(value "${define_${token}}")
  else()
    message(FATAL_ERROR "${RC_FILE}:${line_no}: unknown name ${token}")
  endif()
  if(value GREATER 65535)
    message(FATAL_ERROR "${RC_FILE}:${line_no}: id ${value} is above 65535")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Script text as the contents of a C++ string literal.
function(to_cpp_literal text line_no out)
  if(text MATCHES "[^ -~]")
    message(FATAL_ERROR "${RC_FILE}:${line_no}: only printable ASCII is supported in this script")
  endif()
  if(NOT text MATCHES "^([^\\\\]|\\\\[\"\\\\nt])*$")
    message(FATAL_ERROR "${RC_FILE}:${line_no}: only the escapes \\\" \\\\ \\n \\t are supported")
  endif()
  string(REPLACE "\"\"" "\\\"" text "${text}")
  string(REPLACE "${semicolon}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(state "top")
set(line_no 0)
set(ids "")
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  string(REGEX REPLACE "^[ \t]*//.*$" "" line "${line}")
  string(REGEX REPLACE "//[^\"]*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()

  if(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+${number_pattern}$")
    math(EXPR value "${CMAKE_MATCH_2}")
    set(define_${CMAKE_MATCH_1} "${value}")
    continue()
  endif()

  if(state STREQUAL "top")
    if(line MATCHES "^STRINGTABLE")
      set(state "before_strings")
    elseif(line MATCHES "VERSIONINFO$")
      set(state "version")
      set(version_depth 0)
    endif()
  elseif(state STREQUAL "before_strings")
    if(line STREQUAL "BEGIN" OR line STREQUAL "{")
      set(state "strings")
    endif()
  elseif(state STREQUAL "strings")
    if(line STREQUAL "END" OR line STREQUAL "}")
      set(state "top")
    elseif(line MATCHES "^${id_pattern}[ \t]*,?[ \t]*${text_pattern}$")
      set(token "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
      resolve_id("${token}" ${line_no} id)
      if(DEFINED string_${id})
        message(FATAL_ERROR "${RC_FILE}:${line_no}: string id ${id} is defined twice")
      endif()
      to_cpp_literal("${text}" ${line_no} literal)
      set(string_${id} "${literal}")
      list(APPEND ids ${id})
    else()
      message(FATAL_ERROR "${RC_FILE}:${line_no}: cannot read this STRINGTABLE line: ${line}")
    endif()
  elseif(state STREQUAL "version")
    if(line MATCHES "^FILEVERSION${version_pattern}")
      set(file_version "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
    elseif(line MATCHES "^PRODUCTVERSION${version_pattern}")
      set(product_version "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
    elseif(line MATCHES "^VALUE[ \t]+\"Translation\"[ \t]*,[ \t]*${number_pattern}[ \t]*,[ \t]*${number_pattern}$")
      math(EXPR language "${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR code_page "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^VALUE[ \t]+\"([A-Za-z]+)\"[ \t]*,[ \t]*${text_pattern}$")
      set(key "${CMAKE_MATCH_1}")
      to_cpp_literal("${CMAKE_MATCH_2}" ${line_no} literal)
      set(value_${key} "${literal}")
    elseif(line STREQUAL "BEGIN" OR line STREQUAL "{")
      math(EXPR version_depth "${version_depth} + 1")
    elseif(line STREQUAL "END" OR line STREQUAL "}")
      math(EXPR version_depth "${version_depth} - 1")
      if(version_depth EQUAL 0)
        set(state "top")
      endif()
    endif()
  endif()
endforeach()

if(NOT state STREQUAL "top")
  message(FATAL_ERROR "${RC_FILE}: a STRINGTABLE or VERSIONINFO block has no END")
endif()
if(ids STREQUAL "")
  message(FATAL_ERROR "${RC_FILE}: no STRINGTABLE entries")
endif()
foreach(required file_version product_version language code_page
        value_FileVersion value_ProductVersion value_InternalName value_OriginalFilename)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${RC_FILE}: the VERSIONINFO block lacks ${required}")
  endif()
endforeach()

list(SORT ids COMPARE NATURAL)
set(entries "")
foreach(id IN LISTS ids)
  string(APPEND entries "    {${id}, \"${string_${id}}\"},\n")
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}.tmp" @ONLY CONTENT [=[
// Generated from @RC_FILE@ by cmake/rc_to_cpp.cmake; edit the script, not this file.
#include "resources/builtin_resources.h"

namespace varnelox::resources {
namespace {

constexpr BuiltinString kStrings[] = {
@entries@};

constexpr VersionInfo kVersionInfo = {
    {@file_version@},
    {@product_version@},
    @language@,
    @code_page@,
    "@value_FileVersion@",
    "@value_ProductVersion@",
    "@value_InternalName@",
    "@value_OriginalFilename@",
};

}  // namespace

std::span<const BuiltinString> BuiltinStrings() { return kStrings; }

const char* FindBuiltinString(std::uint16_t wId) {
    for (const BuiltinString& entry : kStrings) {
        if (entry.wId == wId) return entry.lpszText;
    }
    return nullptr;
}

const VersionInfo& BuiltinVersionInfo() { return kVersionInfo; }

}  // namespace varnelox::resources
]=])
# Replace the output only when it changed, so an edit of a comment in the
# script does not rebuild the library.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
