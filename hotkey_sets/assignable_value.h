// The value text of a mode-switch hotkey line ("640x480,800x600,2"): reading
// it in a forgiving syntax and writing it in the one fixed form.
#ifndef VARNELOX_HOTKEY_SETS_ASSIGNABLE_VALUE_H
#define VARNELOX_HOTKEY_SETS_ASSIGNABLE_VALUE_H

#include <cstddef>
#include <cstdint>

#include "hotkey_sets/set_rules.h"
#include "varnelox.h"

namespace varnelox {

// The mode of a value text without a third field.
constexpr int32_t kDefaultAssignableMode = 2;

// Bytes of the longest value text, "%ldx%ld,%ldx%ld,%ld" of five of the
// longest numbers (59 characters), and its zero.
constexpr int kAssignableValueBufferSize = 60;

// The six numbers of one entry, in the entry's order.
struct ASSIGNABLEVALUES {
    int32_t lWidth1;
    int32_t lHeight1;
    int32_t lMode;
    int32_t lWidth2;
    int32_t lHeight2;
    int32_t lModeCopy;
};

// Splits a text into pieces in place, like a tokenizer: delimiters at the
// resume point are skipped, the delimiter that ends a piece is overwritten
// with a zero, and the resume point moves past it. A run of delimiters thus
// counts as one, and empty fields vanish.
class TextSplitter {
  public:
    // Starts at lpszText (changed in place), or at none: no pieces.
    explicit TextSplitter(char* lpszText) : m_pResume(lpszText) {}

    // The next piece ended by any of lpszDelimiters, or null when nothing but
    // delimiters is left.
    char* Next(const char* lpszDelimiters);

  private:
    char* m_pResume;
};

// Reads a value text (changed in place): up to three comma-separated fields,
// a width-by-height pair, another pair and a mode. Missing numbers read as 0,
// a missing mode as kDefaultAssignableMode, and a zero width or height takes
// the other pair's.
ASSIGNABLEVALUES ParseAssignableValue(char* lpszValue);

// Reads "width x height" from a field (changed in place), split at "x", "X",
// blank, tab and line feed. An output whose piece is missing, or all of them
// for a null field, is left as it was.
void ParseSizePair(char* lpszField, int32_t& lFirst, int32_t& lSecond);

// The run of decimal digits at the start of the text, built modulo 2^32 and
// read as signed; 0 for a null text or one that begins with anything else.
int32_t ReadDecimal(const char* lpszText);

// Whether ParseAssignableValue reads every character of a value as it
// stands: one to three fields apart by single commas, each pair two numbers
// apart by "x", "X" or blanks, the mode digits alone, no number beyond the
// 32-bit range. A value that does not reads as something else than it says.
bool AssignableValueReadsWhole(const char* lpszValue);

// Reads exactly the form a write gives, "W1xH1,W2xH2,MODE" ("X" also
// separates a pair), with sizes and a mode in the ranges of set_rules.h, into
// the entry's numbers (both mode fields). False, and the entry as it was,
// for anything else.
bool ParseFullAssignableValue(const char* lpszValue, SELDRINHOTKEY& entry);

// Writes the entry's values as "%ldx%ld,%ldx%ld,%ld" (widths and heights of
// both pairs, then the mode) into a buffer of cbBuffer bytes, cut to fit and
// zero-terminated; kAssignableValueBufferSize bytes hold any value. Returns
// lpszBuffer.
char* FormatAssignableValue(const SELDRINHOTKEY& entry, char* lpszBuffer, std::size_t cbBuffer);

}  // namespace varnelox

#endif  // VARNELOX_HOTKEY_SETS_ASSIGNABLE_VALUE_H
