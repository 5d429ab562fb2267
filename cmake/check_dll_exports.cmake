# Checks VARNELOX.DLL (64- or 32-bit) as objdump sees it: the 21 exports at
# their ordinals under plain names (ordinal 11 without a name), and a .rsrc
# section holding the string table blocks of ids 100 to 114 and the version
# resource.
#
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DDLL=VARNELOX.DLL -P check_dll_exports.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT OBJDUMP OR NOT DLL)
  message(FATAL_ERROR "usage: cmake -DOBJDUMP=objdump -DDLL=file.dll -P check_dll_exports.cmake")
endif()

set(expected_names
  WEP HOTKEYSEQUAL DEFAULTSELDRINHOTKEYSET HKFIELDKILLFOCUS HOTKEYTOSTRING
  EMPTYSELDRINHOTKEYSET READHOTKEYFROMDLG SELDRINHOTKEYSETSEQUAL
  KEYNAMEINDEXTOVIRTUALKEY VIRTUALKEYTOKEYNAMEINDEX "" LOOKUPKEYNAME
  STRINGTOHOTKEY SENDHOTKEYTODLG EMPTYHOTKEYSET READHOTKEYSET HOTKEYSETSEQUAL
  WRITEHOTKEYSET DEFAULTHOTKEYSET READSELDRINHOTKEYSET WRITESELDRINHOTKEYSET)
set(ordinal_count 21)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${status}")
endif()
execute_process(COMMAND ${OBJDUMP} -h ${DLL} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -h ${DLL} failed: ${status}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

if(NOT dump MATCHES "\nName[ \t]+[0-9a-f]+ VARNELOX\\.DLL\n")
  fail("the export directory does not name the module VARNELOX.DLL")
endif()
if(NOT dump MATCHES "Ordinal Base[ \t]+([0-9]+)")
  message(FATAL_ERROR "no export table in ${DLL}")
endif()
set(base ${CMAKE_MATCH_1})

# Every ordinal has an address.
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\] [0-9a-f]+ Export RVA" addresses "${dump}")
list(LENGTH addresses address_count)
if(NOT address_count EQUAL ordinal_count)
  fail("${address_count} export addresses, expected ${ordinal_count}")
endif()

# The name table: "[index] NAME", the index counted from the ordinal base.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" table_start)
if(table_start EQUAL -1)
  message(FATAL_ERROR "no name table in ${DLL}")
endif()
string(SUBSTRING "${dump}" ${table_start} -1 table)
# Plain names only: the 32-bit DLL's __stdcall symbols carry "@BYTES",
# which must not reach the table.
if(table MATCHES "^[^\n]*\n(\t\[ *[0-9]+\] [^\n]*\n)*\t\[ *[0-9]+\] [^\n]*@")
  fail("the name table holds a decorated name")
endif()
string(REGEX MATCH "^[^\n]*\n(\t\\[ *[0-9]+\\] [A-Za-z0-9_]+\n)*" table "${table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_]+" rows "${table}")
set(named_count 0)
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\[ *([0-9]+)\\] ([A-Za-z0-9_]+)" ignored "${row}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
  set(name ${CMAKE_MATCH_2})
  math(EXPR slot "${ordinal} - 1")
  if(ordinal LESS 1 OR ordinal GREATER ordinal_count)
    fail("${name} at ordinal ${ordinal}, outside 1 to ${ordinal_count}")
    continue()
  endif()
  list(GET expected_names ${slot} expected)
  if(NOT name STREQUAL expected)
    fail("ordinal ${ordinal} is named ${name}, expected \"${expected}\"")
  endif()
  math(EXPR named_count "${named_count} + 1")
endforeach()
math(EXPR expected_named "${ordinal_count} - 1")
if(NOT named_count EQUAL expected_named)
  fail("${named_count} named exports, expected ${expected_named}")
endif()

if(NOT sections MATCHES "[ \t]\\.rsrc[ \t]")
  fail("no .rsrc section")
endif()
# String ids 100 to 114 lie in the blocks 7 (96 to 111) and 8 (112 to 127) of
# type 6; the version resource is type 16, id 1.
string(FIND "${dump}" "The .rsrc Resource Directory section" rsrc_start)
if(rsrc_start EQUAL -1)
  fail("objdump shows no resource directory")
else()
  string(SUBSTRING "${dump}" ${rsrc_start} -1 rsrc)
  foreach(entry "ID: 0x000006" "ID: 0x000007" "ID: 0x000008" "ID: 0x000010")
    if(NOT rsrc MATCHES "Entry: ${entry},")
      fail("resource directory lacks the entry ${entry}")
    endif()
  endforeach()
endif()

# The runtimes are linked in: the DLL needs only the system's own DLLs.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" import "${import}")
  string(TOUPPER "${import}" import_upper)
  if(NOT import_upper MATCHES "^(KERNEL32|USER32|MSVCRT)\\.DLL$")
    fail("imports ${import}, which is not a system DLL")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "${DLL}: ${ordinal_count} ordinals, ${named_count} names, resources present")
