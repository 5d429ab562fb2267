// The lines a settings-file document holds, blank lines and comments too,
// which no reader sees: to tell that a document read again from its bytes
// holds the same lines. Shared by the document tests and the fuzz target.
#ifndef VARNELOX_TESTS_SUPPORT_DOCUMENT_LINES_H
#define VARNELOX_TESTS_SUPPORT_DOCUMENT_LINES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/ini_document.h"

namespace varnelox::testing {

// Every line of every section, as its line number and its bytes.
inline std::vector<std::pair<std::size_t, std::string>> LinesOf(
    const profile::IniDocument& document) {
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::string_view section : document.SectionNames())
        for (const profile::IniDocument::SectionLine& line : document.SectionLines(section))
            lines.emplace_back(line.nNumber, std::string(line.text));
    return lines;
}

}  // namespace varnelox::testing

#endif  // VARNELOX_TESTS_SUPPORT_DOCUMENT_LINES_H
