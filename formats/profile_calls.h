// The two settings-file calls worked on a document in memory: how a read
// fills the caller's buffer, and the three forms of a write. The Linux
// settings service answers from its cached documents with them; so does any
// service that keeps its settings in memory.
#ifndef VARNELOX_FORMATS_PROFILE_CALLS_H
#define VARNELOX_FORMATS_PROFILE_CALLS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/ini_document.h"

namespace varnelox::profile {

// Copies text into a buffer of nSize bytes, cut to nSize - 1 characters and
// zero-terminated; gives the number of characters copied. A size of 0 or
// less leaves the buffer alone.
int16_t CopyCut(std::string_view text, char* lpszBuffer, int16_t nSize);

// Names, each zero-terminated, then one more zero. When they do not fit, the
// last name that starts is cut and the buffer ends with two zeros. A name
// holding a zero byte cannot be handed out as text and is passed over.
int16_t CopyNameList(const std::vector<std::string_view>& names, char* lpszBuffer, int16_t nSize);

// A read of one value (lpszKey non-null), of a section's key names (lpszKey
// null) or of the section names (lpszSection null), from the document or, when
// there is none, from a file that does not exist.
int16_t ReadFromDocument(const IniDocument* pDocument, const char* lpszSection, const char* lpszKey,
                         const char* lpszDefault, char* lpszBuffer, int16_t nSize);

enum class WriteOutcome {
    kChanged,    // the document now holds the write
    kUnchanged,  // a delete of something that is not there
    kRefused,    // text that cannot be stored as one line
};

// A write: sets a value, deletes a key (null value) or a section (null key).
WriteOutcome ApplyWrite(IniDocument& document, const char* lpszSection, const char* lpszKey,
                        const char* lpszValue);

}  // namespace varnelox::profile

#endif  // VARNELOX_FORMATS_PROFILE_CALLS_H
