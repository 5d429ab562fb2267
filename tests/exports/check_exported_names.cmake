# Lists the symbols that LIBRARY defines for the dynamic linker (NM -D
# --defined-only) and fails unless they are exactly the 21 exports and the
# host services of the Linux build.
#
#   cmake -DNM=nm -DLIBRARY=libvarnelox.so -P check_exported_names.cmake

set(expected
  WEP HOTKEYSEQUAL DEFAULTSELDRINHOTKEYSET HKFIELDKILLFOCUS HOTKEYTOSTRING
  EMPTYSELDRINHOTKEYSET READHOTKEYFROMDLG SELDRINHOTKEYSETSEQUAL
  KEYNAMEINDEXTOVIRTUALKEY VIRTUALKEYTOKEYNAMEINDEX LOOKUPKEYNAME STRINGTOHOTKEY
  SENDHOTKEYTODLG EMPTYHOTKEYSET READHOTKEYSET HOTKEYSETSEQUAL WRITEHOTKEYSET
  DEFAULTHOTKEYSET READSELDRINHOTKEYSET WRITESELDRINHOTKEYSET
  VarneloxSetDialogItems VarneloxGetProcAddress VarneloxUpdateSettings
  VarneloxSettingsWatchFd VarneloxSettingsChanges VarneloxWriteLanguageSetting
  VarneloxGetSettingsValue VarneloxSettingsError
  VarneloxHotkeyToKeysym VarneloxKeysymToHotkey VarneloxFormatHotkey VarneloxParseHotkey)

foreach(var NM LIBRARY)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed (${status}): ${errors}")
endif()

# Lines read "ADDRESS TYPE NAME"; a versioned name carries "@NODE". A
# version node that the linker defines for itself (type A, absolute) is no
# symbol of the library.
set(found "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ @]+)")
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(type STREQUAL "A")
      continue()
    endif()
    list(APPEND found ${name})
  endif()
endforeach()

set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
list(LENGTH found found_count)
list(LENGTH expected expected_count)
list(REMOVE_DUPLICATES found)
list(LENGTH found unique_count)

if(missing OR extra OR NOT found_count EQUAL expected_count OR NOT unique_count EQUAL found_count)
  list(JOIN missing " " missing_text)
  list(JOIN extra " " extra_text)
  message(FATAL_ERROR
    "${LIBRARY} exports ${found_count} names, expected ${expected_count}\n"
    "  missing: ${missing_text}\n"
    "  not expected: ${extra_text}")
endif()
message(STATUS "${LIBRARY}: exactly the ${expected_count} expected names")
