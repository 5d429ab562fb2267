// The resource-script reader: what translators write, what it must skip,
// the errors it reports, and agreement with the real resource compiler.
#include "formats/rc_script.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/resource_strings.h"
#include "tests/support/language_modules.h"
#include "tests/support/temp_dir.h"

namespace varnelox::langmodule {
namespace {

using testing::StringMap;

// Feeds resource scripts as byte strings to the string-table reader and compares the map of ids to
// texts it returns, or the line and message it reports when it returns nothing. One table holds
// scripts that must read, another those that must fail. Further tests cover UTF-16 input, code
// pages handled by a decoder the caller supplies, and reading from disk. The last builds a real
// module with windres and checks that both routes give the same strings.
struct ReadCase {
    const char* name;
    std::string script;
    // Texts are Windows-1252 bytes whatever the script was encoded in, so an e acute is the single
    // byte E9.
    StringMap expected;
};

const ReadCase kReadCases[] = {
    {"BEGIN and END, with and without comma",
     "STRINGTABLE\nBEGIN\n 100, \"ALT\"\n 101 \"CTRL\"\nEND\n",
     {{100, "ALT"}, {101, "CTRL"}}},
    {"braces, lower-case keywords, hex ids",
     "stringtable { 0x64 \"a\" 0X65, \"b\" }\nStringTable begin 7 \"c\" end",
     {{100, "a"}, {101, "b"}, {7, "c"}}},
    {"options before the block",
     "STRINGTABLE DISCARDABLE MOVEABLE\nLANGUAGE 0x07, 0x01\nBEGIN\n 100, \"Alt\"\nEND",
     {{100, "Alt"}}},
    {"#define names and id expressions",
     "#define IDS_BASE 100\n#define IDS_ALT (IDS_BASE + 0)\n#define IDS_TEXT \"not a number\"\n"
     "#define MACRO(x) x\nSTRINGTABLE\nBEGIN\n IDS_ALT, \"a\"\n IDS_BASE+1, \"b\"\n (IDS_BASE | "
     "0x10) - 4, \"c\"\nEND",
     {{100, "a"}, {101, "b"}, {112, "c"}}},
    {"quote escapes",
     R"(STRINGTABLE { 1, "say ""hi""" 2, "a\"b" 3, "back\\slash" })",
     {{1, "say \"hi\""}, {2, "a\"b"}, {3, "back\\slash"}}},
    {"control and numeric escapes",
     R"(STRINGTABLE { 1, "a\nb\tc" 2, "\x41\102\0x" 3, "\q" })",
     {{1, "a\nb\tc"}, {2, std::string("AB\0x", 4)}, {3, "\\q"}}},
    {"comments, also around keywords",
     "// STRINGTABLE { 1, \"no\" }\n/* STRINGTABLE\nBEGIN 2 \"no\" END */\nSTRINGTABLE // "
     "here\nBEGIN\n"
     " 3, /* id */ \"yes\" // done\nEND",
     {{3, "yes"}}},
    {"other statements skipped",
     "#include \"resource.h\"\nLANGUAGE 9, 1\n1 ICON \"app.ico\"\n"
     "1 VERSIONINFO FILEVERSION 1,0,0,0\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"
     "  BLOCK \"040904E4\" { VALUE \"FileVersion\", \"1.0\" }\n END\nEND\n"
     "10 DIALOG 0, 0, 100, 50\nBEGIN\n CONTROL \"STRINGTABLE\", 1, \"BUTTON\", 0, 0, 0, 10, "
     "10\nEND\n"
     "STRINGTABLE { 100, \"ALT\" }",
     {{100, "ALT"}}},
    {"several tables merge",
     "STRINGTABLE { 100 \"a\" }\nSTRINGTABLE { 200 \"b\" }",
     {{100, "a"}, {200, "b"}}},
    {"conditionals",
     "#define FRENCH 1\n#if 0\nSTRINGTABLE { 1 \"no\" }\n#elif defined(FRENCH) && FRENCH\n"
     "STRINGTABLE { 2 \"yes\" }\n#else\nSTRINGTABLE { 3 \"no\" }\n#endif\n"
     "#ifdef GERMAN\nSTRINGTABLE { 4 \"no\" }\n#endif\n#ifndef GERMAN\nSTRINGTABLE { 5 \"yes\" "
     "}\n#endif",
     {{2, "yes"}, {5, "yes"}}},
    {"8-bit text taken as Windows-1252",
     "STRINGTABLE { 100 \"Entf\xe9\x80\" }",
     {{100, "Entf\xe9\x80"}}},
    {"UTF-8 by pragma",
     "#pragma code_page(65001)\nSTRINGTABLE { 100 \"fl\xC3\xA8"
     "che \xE2\x82\xAC\" }",
     {{100,
       "fl\xE8"
       "che \x80"}}},
    {"UTF-8 by byte-order mark", "\xEF\xBB\xBFSTRINGTABLE { 100 \"\xC3\xA9\" }", {{100, "\xE9"}}},
    {"UTF-8 without a mark", "STRINGTABLE { 100 \"h\xC3\xB6\" }", {{100, "h\xF6"}}},
    {"Windows-1252 by pragma, though the bytes read as UTF-8",
     "#pragma code_page(1252)\nSTRINGTABLE { 100 \"\xC3\xB6\" }",
     {{100, "\xC3\xB6"}}},
    {"wide strings and CRLF",
     "STRINGTABLE\r\nBEGIN\r\n 100, L\"wide\"\r\nEND\r\n",
     {{100, "wide"}}},
    {"empty text kept as an empty entry", "STRINGTABLE { 100 \"\" }", {{100, ""}}},
};

TEST(RcScript, ReadsStringTables) {
    for (const ReadCase& c : kReadCases) {
        RcError error;
        std::optional<StringMap> strings = ParseRcStringTables(c.script, &error);
        // Stops at the first script that fails, since the next line dereferences the result; the
        // message names the row and the reported line.
        ASSERT_TRUE(strings) << c.name << ": line " << error.nLine << ": " << error.message;
        EXPECT_EQ(*strings, c.expected) << c.name;
    }
}

struct ErrorCase {
    const char* name;
    std::string script;
    int nLine;
    const char* messagePart;
};

const ErrorCase kErrorCases[] = {
    {"string without closing quote", "STRINGTABLE\nBEGIN\n 100, \"ALT\n 101, \"x\"\nEND", 3,
     "quote"},
    {"table without END", "STRINGTABLE\nBEGIN\n 100, \"ALT\"\n", 1, "END"},
    {"table without BEGIN", "STRINGTABLE\n100, \"ALT\"\n", 1, "BEGIN"},
    {"unknown name", "STRINGTABLE\nBEGIN\n IDS_ALT, \"ALT\"\nEND", 3, "IDS_ALT"},
    {"id defined twice", "STRINGTABLE\nBEGIN\n 100, \"a\"\n 0x64, \"b\"\nEND", 4, "twice"},
    {"id above 65535", "STRINGTABLE { 65536 \"a\" }", 1, "65535"},
    {"id without text", "STRINGTABLE\nBEGIN\n 100,\n 101, \"b\"\nEND", 4, "string"},
    {"text without id", "STRINGTABLE\nBEGIN\n \"b\"\nEND", 3, "id"},
    {"comment without end", "STRINGTABLE\n/* 100 \"a\"\n", 2, "comment"},
    {"END without BEGIN", "1 ICON \"x.ico\"\nEND\n", 2, "BEGIN"},
    {"#if without #endif", "#if 1\nSTRINGTABLE { 1 \"a\" }\n", 3, "#endif"},
    {"#endif without #if", "\n#endif\n", 2, "#if"},
    {"UTF-8 outside Windows-1252", "#pragma code_page(65001)\nSTRINGTABLE {\n 1 \"\xC4\x80\" }", 3,
     "Windows-1252"},
    {"invalid UTF-8", "#pragma code_page(65001)\nSTRINGTABLE { 1 \"\xC3\" }", 2, "UTF-8"},
    {"malformed number", "STRINGTABLE { 12ab \"a\" }", 1, "number"},
};

TEST(RcScript, ReportsErrorsWithTheirLine) {
    for (const ErrorCase& c : kErrorCases) {
        RcError error;
        EXPECT_FALSE(ParseRcStringTables(c.script, &error)) << c.name;
        EXPECT_EQ(error.nLine, c.nLine) << c.name << ": " << error.message;
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos)
            << c.name << ": " << error.message;
    }
}

// The script in UTF-16 with its byte-order mark.
std::string Utf16Script(const std::u16string& text, bool bBigEndian) {
    std::string bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // The unit is split by value, so the result does not depend on the byte order of the
        // machine: 0x20AC gives AC 20 in little-endian and 20 AC in big-endian.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bBigEndian ? high : low;
        bytes += bBigEndian ? low : high;
    }
    return bytes;
}

TEST(RcScript, ReadsUtf16AndTheCodePageAPragmaNames) {
    for (const bool bBigEndian : {false, true}) {
        RcError error;
        const auto strings = ParseRcStringTables(
            Utf16Script(u"STRINGTABLE\r\nBEGIN\r\n 100, \"h\u00F6\u20AC\"\r\nEND\r\n", bBigEndian),
            &error);
        ASSERT_TRUE(strings) << error.message;
        EXPECT_EQ(*strings, (StringMap{{100, "h\xF6\x80"}}));
        // A character outside the code page is refused on its line.
        EXPECT_FALSE(ParseRcStringTables(
            Utf16Script(u"STRINGTABLE\n{\n 100 \"\u015B\" }", bBigEndian), &error));
        EXPECT_EQ(error.nLine, 3);
        EXPECT_NE(error.message.find("U+015B"), std::string::npos) << error.message;
    }
    RcError error;
    // After the little-endian mark comes the single unit D800, the first half of a surrogate pair
    // with no second half. The length is explicit because the third byte is zero.
    EXPECT_FALSE(ParseRcStringTables(std::string("\xFF\xFE\x00\xD8", 4), &error));
    EXPECT_NE(error.message.find("UTF-16"), std::string::npos);

    // Other code pages go through the caller's decoder: here a piece of 1250.
    const CodePageDecoder decoder = [](int nCodePage,
                                       std::string_view bytes) -> std::optional<std::string> {
        // Returning nullopt says that this decoder does not know the code page; otherwise it hands
        // back UTF-8, which the reader still has to fit into Windows-1252.
        if (nCodePage != 1250) return std::nullopt;
        std::string utf8;
        for (const char c : bytes) {
            if (c == '\xF3')
                utf8 += "\xC3\xB3";  // o acute
            else if (c == '\x9C')
                utf8 += "\xC5\x9B";  // s acute
            else
                utf8 += c;
        }
        return utf8;
    };
    const std::string polish =
        "#pragma code_page(1250)\nSTRINGTABLE {\n 100 \"\xF3\"\n 101 \"\x9C\" }";
    EXPECT_FALSE(ParseRcStringTables(polish, &error, decoder));
    EXPECT_EQ(error.nLine, 4);
    const auto strings = ParseRcStringTables(
        "#pragma code_page(1250)\nSTRINGTABLE { 100 \"\xF3\" }", &error, decoder);
    ASSERT_TRUE(strings) << error.message;
    EXPECT_EQ(strings->at(100), "\xF3");
    EXPECT_FALSE(
        ParseRcStringTables("#pragma code_page(1250)\nSTRINGTABLE { 100 \"\xF3\" }", &error));
    EXPECT_NE(error.message.find("code page 1250"), std::string::npos) << error.message;
}

TEST(RcScript, ReadsFiles) {
    testing::TempDir dir;
    testing::WriteFile(dir / "lang.rc", "STRINGTABLE { 100 \"Alt\" }");
    RcError error;
    std::optional<StringMap> strings = ReadRcStringTables(dir / "lang.rc", &error);
    ASSERT_TRUE(strings) << error.message;
    EXPECT_EQ(*strings, (StringMap{{100, "Alt"}}));
    EXPECT_FALSE(ReadRcStringTables(dir / "missing.rc", &error));
    EXPECT_EQ(error.nLine, 0);
    EXPECT_EQ(error.message, "No such file or directory");  // the caller names the file
    // On Linux a directory can be opened for reading and fails at the read itself, so a check of
    // the opening alone would not catch it.
    EXPECT_FALSE(ReadRcStringTables(dir.Path().string(), &error));
    EXPECT_EQ(error.message, "Is a directory");
}

// The same script through windres and through the reader: the strings that
// the real module holds are the ones the reader found.
TEST(RcScript, AgreesWithWindres) {
    std::optional<testing::MingwToolchain> tools = testing::FindMingwToolchain();
    if (!tools) GTEST_SKIP() << "mingw-w64 toolchain not installed";
    // Mixes ids given as an expression, in hex (0x66 is 102) and in decimal, entries with and
    // without a comma, both quote escapes and an 8-bit character. The version block has strings of
    // its own, which must not turn up among the entries.
    const std::string script =
        "#define IDS_BASE 100\n"
        "LANGUAGE 0x07, 0x01\n"
        "STRINGTABLE DISCARDABLE\nBEGIN\n"
        "  IDS_BASE, \"Alt\"\n"
        "  IDS_BASE + 1 \"say \"\"hi\"\"\"\n"
        "  0x66, \"tab\\there \\\"q\\\" back\\\\slash\"\n"
        "  103, \"Entf\xe9\"  // a comment\n"
        "  /* more */ 200, \"far\"\n"
        "END\n"
        "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"
        "  BLOCK \"040904E4\"\n  BEGIN\n   VALUE \"FileVersion\", \"1.0\"\n  END\n END\nEND\n";
    RcError error;
    std::optional<StringMap> parsed = ParseRcStringTables(script, &error);
    ASSERT_TRUE(parsed) << error.nLine << ": " << error.message;

    testing::TempDir dir;
    ASSERT_TRUE(testing::BuildWindresModule(*tools, script, dir / "VARNELO_.DLL"));
    std::optional<ResourceStrings> module = ResourceStrings::FromFile(dir / "VARNELO_.DLL");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->All(), *parsed);
    // A fixed expectation beside the comparison: had both sides the same wrong idea of doubled
    // quotes, the line above would still pass. IDS_BASE + 1 is 101.
    EXPECT_EQ(parsed->at(101), "say \"hi\"");
}

}  // namespace
}  // namespace varnelox::langmodule
