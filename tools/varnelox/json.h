// JSON output of the varnelox command: string literals of the library's
// text and a writer that builds one value member by member.
#ifndef VARNELOX_TOOLS_VARNELOX_JSON_H
#define VARNELOX_TOOLS_VARNELOX_JSON_H

#include <string>
#include <string_view>
#include <vector>

namespace varnelox::cli {

// A JSON string literal. The library's text is 8-bit Windows-1252; it is
// written as UTF-8, so scripts read the characters the suite shows. The five
// bytes the code page leaves undefined become the C1 controls of the same
// value (U+0081 ...), escaped.
std::string JsonString(std::string_view cp1252Text);

// Builds one JSON value by appending members and elements in order.
class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view cp1252Text);
    JsonWriter& Number(long long nValue);
    JsonWriter& Bool(bool bValue);
    JsonWriter& Null();
    // The document, with a final line end.
    std::string Text() const { return m_text + "\n"; }

  private:
    void BeforeValue();
    std::string m_text;
    std::vector<bool> m_hasMember;  // per open container: a value was written
    bool m_afterKey = false;
};

}  // namespace varnelox::cli

#endif  // VARNELOX_TOOLS_VARNELOX_JSON_H
