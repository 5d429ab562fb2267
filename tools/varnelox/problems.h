// A problem the command finds (in a typed hotkey, a stored line, a language
// module) or a note it makes: a stable machine code for scripts beside the
// English sentence for people. The codes are listed in the JSON schema.
#ifndef VARNELOX_TOOLS_VARNELOX_PROBLEMS_H
#define VARNELOX_TOOLS_VARNELOX_PROBLEMS_H

#include <string>
#include <vector>

namespace varnelox::cli {

struct Problem {
    const char* lpszCode;  // one of the codes below
    std::string message;
};

// The messages, "; " apart.
std::string ProblemText(const std::vector<Problem>& problems);

namespace code {
// A hotkey text.
inline constexpr char kUnknownName[] = "unknown_name";        // a name that names nothing
inline constexpr char kBlankInName[] = "blank_in_name";       // white space before a "+"
inline constexpr char kEmptyName[] = "empty_name";            // nothing between two "+"
inline constexpr char kSeveralKeys[] = "several_keys";        // only the last key counts
inline constexpr char kNoKey[] = "no_key";                    // modifiers only, or nothing
inline constexpr char kAmbiguousName[] = "ambiguous_name";    // begins several keys' names
inline constexpr char kUndefinedKey[] = "undefined_key";      // a key without a key code
inline constexpr char kNoCtrlAlt[] = "no_ctrl_alt";           // neither CTRL nor ALT
inline constexpr char kReservedHotkey[] = "reserved_hotkey";  // the system's Ctrl+Alt+Delete
inline constexpr char kTooLong[] = "too_long";                // more than a field reads
inline constexpr char kNotInCodePage[] = "not_in_code_page";  // no Windows-1252 character
// Notes on a hotkey text that is accepted.
inline constexpr char kAbbreviation[] = "abbreviation";     // a name read in full
inline constexpr char kSettingsNames[] = "settings_names";  // read in settings-file names
inline constexpr char kToolkitForm[] = "toolkit_form";      // a GTK accelerator or trigger
// A stored line that a write would drop or change.
inline constexpr char kQuoted[] = "quoted";                  // its quotes go
inline constexpr char kCut[] = "cut";                        // longer than a read takes
inline constexpr char kSecondSection[] = "second_section";   // in a section not read
inline constexpr char kComment[] = "comment";                // a comment in the section
inline constexpr char kNoKeyLine[] = "not_a_key_line";       // a line without "="
inline constexpr char kPastLastEntry[] = "past_last_entry";  // a fifth key line or later
inline constexpr char kDuplicateKey[] = "duplicate_key";     // an earlier line has its key
inline constexpr char kSizesUnread[] = "sizes_unread";       // sizes not read as written
inline constexpr char kSameHotkey[] = "same_hotkey";         // two entries, one hotkey
// Both sets.
inline constexpr char kConflict[] = "conflict";  // one hotkey in two places
// A stored hotkey that listen cannot make fire.
inline constexpr char kNoKeysym[] = "no_keysym";             // its key has no X keysym
inline constexpr char kNoKeycode[] = "no_keycode";           // no key of the keymap gives it
inline constexpr char kTakenByServer[] = "taken_by_server";  // the server switches terminals
inline constexpr char kHeldElsewhere[] = "held_elsewhere";   // another client has grabbed it
inline constexpr char kGrabRefused[] = "grab_refused";       // another refusal of the grab
inline constexpr char kNotBound[] = "not_bound";             // the portal did not bind it
}  // namespace code

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_PROBLEMS_H
