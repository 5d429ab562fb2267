/*
 * Turns the STRINGTABLE entries of a resource script into a map from 16-bit id to Windows-1252
 * text. UTF-16 input is first rewritten as UTF-8; then a Lexer cuts the text into tokens on demand
 * and carries out directives on the way, so its caller sees tokens from live lines only.
 * StringTableParser pulls those tokens and lets Expression work out the ids from the same lexer,
 * one token ahead. The lexer writes the #define names into a map that the expressions read, so the
 * order of reading matters. Errors travel as ScriptFailure and become an RcError where parsing was
 * started.
 */
#include "formats/rc_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "formats/byte_view.h"
#include "module/text.h"

namespace varnelox::langmodule {
namespace {

// Thrown inside the parser and turned into an RcError at its edge.
struct ScriptFailure {
    int nLine;
    std::string message;
};

// Once the text is used up the lexer answers each further call with kEnd, so callers may ask for
// more tokens than there are.
enum class TokenKind { kWord, kNumber, kString, kPunct, kEnd };

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;  // word, punctuation, or the string's bytes
    // Set for kNumber only, from 0 to kMaxNumber; a minus sign is a token of its own.
    std::int64_t nValue = 0;
    int nLine = 0;
};

// Plain ranges do not depend on the locale, and they take bytes of 0x80 and above, negative where
// char is signed, which isalpha must not be given.
bool IsWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
    return IsWordStart(c) || IsDigit(c);
}
// The newline is left out because the lexer has to see it to count lines and find directives. The
// carriage return is in, so a CR LF pair ends a line at its LF.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
// Gives -1 for anything else, also for the zero Peek returns past the end, which is what stops the
// digit loops there.
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return text::EqualsFolded(a, b);
}

// Largest number a script may write, and also the mask that wraps results to 32 bits.
constexpr std::int64_t kMaxNumber = 0xFFFFFFFFll;
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr int kUtf8CodePage = 65001;
constexpr int kWindows1252CodePage = 1252;

// A script without a mark is taken as UTF-8 when it is UTF-8 and holds
// more than ASCII; Windows-1252 text with accents is almost never valid UTF-8.
bool LooksLikeUtf8(std::string_view text) {
    bool bWide = false;
    for (std::size_t i = 0; i < text.size();) {
        // Looks at the byte before NextUtf8 moves i on. The first byte of a longer sequence is
        // already 0x80 or above, so the others need no look. Plain ASCII gives false, which does
        // no harm: its bytes are the same in both code pages.
        bWide = bWide || static_cast<std::uint8_t>(text[i]) >= 0x80;
        if (!NextUtf8(text, i)) return false;
    }
    return bWide;
}

// A script with a UTF-16 byte-order mark, as UTF-8 with a UTF-8 mark, so
// that line numbers stay; nullopt with the line of a broken unit.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bBigEndian, int* pnLine) {
    // The mark makes the Lexer choose UTF-8 without guessing; it skips the mark before the first
    // token.
    std::string out = kUtf8Bom;
    *pnLine = 1;
    // Reads two bytes at i, so i + 1 must be inside the text; the test for an odd size below sees
    // to that.
    auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bBigEndian ? (first << 8) | second
                                                     : (second << 8) | first);
    };
    if (bytes.size() % 2 != 0) return std::nullopt;
    // Starts behind the two bytes of the byte-order mark.
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t nCode = unitAt(i);
        // A high surrogate needs a whole unit after it. One at the very end falls through to the
        // next branch and is refused there.
        if (nCode >= 0xD800 && nCode <= 0xDBFF && i + 3 < bytes.size()) {
            const std::uint32_t nLow = unitAt(i + 2);
            if (nLow < 0xDC00 || nLow > 0xDFFF) return std::nullopt;
            // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            nCode = 0x10000 + ((nCode - 0xD800) << 10) + (nLow - 0xDC00);
            i += 2;
        } else if (nCode >= 0xD800 && nCode <= 0xDFFF) {
            return std::nullopt;
        }
        // Counted as the text is converted, so on a failure *pnLine already holds the line of the
        // bad unit.
        if (nCode == '\n') ++*pnLine;
        AppendUtf8(out, nCode);
    }
    return out;
}

// Splits text into tokens. With bPreprocess, lines starting with "#" are
// directives: #define records numeric names, conditionals switch lines off.
class Lexer {
  public:
    // The text is only viewed and must outlive the lexer. The script's own lexer runs with
    // bPreprocess on; the short-lived ones that read the rest of a directive have it off and get
    // no map, so a "#" there is plain punctuation.
    Lexer(std::string_view text, int nFirstLine, bool bPreprocess,
          std::map<std::string, std::int64_t>* pDefines)
        : m_text(text), m_nLine(nFirstLine), m_bPreprocess(bPreprocess), m_pDefines(pDefines) {
        if (m_text.substr(0, sizeof kUtf8Bom - 1) == kUtf8Bom) {
            m_pos = sizeof kUtf8Bom - 1;
            m_nCodePage = kUtf8CodePage;
        } else if (bPreprocess && LooksLikeUtf8(m_text)) {
            m_nCodePage = kUtf8CodePage;
        }
    }

    Token Next();
    // The code page of the text being read: the script's, or the last #pragma's.
    int CodePage() const { return m_nCodePage; }
    int Line() const { return m_nLine; }
    // Means something only after Next has returned kEnd; before that an open #if is normal.
    void RequireConditionalsClosed() const {
        if (!m_conditions.empty()) throw ScriptFailure{m_nLine, "#if without #endif"};
    }

  private:
    // One open #if. The innermost is at the back of m_conditions, and at most one of its branches
    // is active.
    struct Condition {
        bool bActive;     // this branch's lines are read
        bool bTaken;      // some branch of this #if was taken
        bool bOuterLive;  // the enclosing lines are read
    };

    // Looking at the innermost condition is enough, because bActive is set only when the enclosing
    // lines are read too.
    bool Live() const { return m_conditions.empty() || m_conditions.back().bActive; }
    // Past the end this gives a zero, which is no digit, word character or quote, so scanning
    // loops stop without a test of their own. A zero byte in the text looks the same; AtEnd tells
    // them apart.
    char Peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }

    void SkipBlanksAndComments(bool bStopAtNewline);
    std::string_view RestOfLine();
    void Directive();
    void Conditional(const std::string& name, std::string_view rest);
    std::int64_t EvaluateCondition(std::string_view rest) const;
    Token Number();
    Token String();

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_nLine;
    bool m_bPreprocess;
    // True until the first token of a line has been reached; only then does "#" start a directive.
    bool m_bAtLineStart = true;
    int m_nCodePage = kWindows1252CodePage;
    // Not owned; null in a lexer that reads the rest of a directive.
    std::map<std::string, std::int64_t>* m_pDefines;
    std::vector<Condition> m_conditions;
};

// Evaluates id expressions: + - | & (and && || in conditions) over
// numbers, names and parentheses, with unary - ~ !, strictly left to right.
class Expression {
  public:
    // bUnknownIsZero is set for #if and #elif. There an unknown name counts as 0 and "defined" is
    // an operator; in ids and #define values an unknown name is an error.
    Expression(Lexer& lexer, const std::map<std::string, std::int64_t>& defines,
               bool bUnknownIsZero)
        : m_lexer(lexer), m_defines(defines), m_bUnknownIsZero(bUnknownIsZero) {}

    // Reads an expression whose first token is given; returns its value and
    // leaves the first token after it in *pAfter.
    std::int64_t Evaluate(Token first, Token* pAfter) {
        // The lexer cannot take a token back. The one that ended the expression is therefore
        // handed to the caller, who must go on from it and not from the lexer.
        m_token = std::move(first);
        std::int64_t value = Binary();
        *pAfter = std::move(m_token);
        return value;
    }

  private:
    void Advance() { m_token = m_lexer.Next(); }
    bool IsPunct(const char* p) const {
        return m_token.kind == TokenKind::kPunct && m_token.text == p;
    }

    // All operators bind equally: 1 + 2 | 4 - 1 goes 3, 7, 6, where C would give 3.
    std::int64_t Binary() {
        std::int64_t value = Unary();
        while (IsPunct("+") || IsPunct("-") || IsPunct("|") || IsPunct("&")) {
            // Copied, because Advance replaces m_token.
            const std::string op = m_token.text;
            Advance();
            // "&&" and "||" arrive as two tokens.
            const bool bLogical = (op == "&" || op == "|") && IsPunct(op.c_str());
            if (bLogical) Advance();
            // The right side is read even when the left already settles the result, since its
            // tokens have to be used up.
            const std::int64_t right = Unary();
            if (bLogical)
                value = op == "&" ? (value != 0 && right != 0) : (value != 0 || right != 0);
            else
                value = op == "+"   ? value + right
                        : op == "-" ? value - right
                        : op == "|" ? value | right
                                    : value & right;
            // 1 - 2 becomes 0xFFFFFFFF. Masking after each step also keeps the 64-bit sums far
            // from overflow.
            value &= kMaxNumber;  // 32-bit arithmetic, as the resource compiler's
        }
        return value;
    }

    // Signs nest from the right by recursion: for "-~0" the inner step gives 0xFFFFFFFF and the
    // outer one 1.
    std::int64_t Unary() {
        if (IsPunct("-") || IsPunct("~") || IsPunct("!")) {
            const char op = m_token.text[0];
            Advance();
            const std::int64_t value = Unary();
            if (op == '!') return value == 0 ? 1 : 0;
            return (op == '-' ? -value : ~value) & kMaxNumber;
        }
        // Has to come before the name lookup, which would take "defined" for an unknown name worth
        // 0.
        if (m_bUnknownIsZero && m_token.kind == TokenKind::kWord && m_token.text == "defined")
            return Defined();
        if (IsPunct("(")) {
            Advance();
            // Starts again at the lowest level, so parentheses are the one way to change the
            // left-to-right order.
            const std::int64_t value = Binary();
            if (!IsPunct(")")) throw ScriptFailure{m_token.nLine, "missing \")\""};
            Advance();
            return value;
        }
        if (m_token.kind == TokenKind::kNumber) {
            const std::int64_t value = m_token.nValue;
            Advance();
            return value;
        }
        if (m_token.kind == TokenKind::kWord) {
            auto it = m_defines.find(m_token.text);
            if (it == m_defines.end() && !m_bUnknownIsZero)
                throw ScriptFailure{m_token.nLine, "unknown name " + m_token.text};
            Advance();
            return it == m_defines.end() ? 0 : it->second;
        }
        throw ScriptFailure{m_token.nLine, "expected a number or a name"};
    }

    // defined(NAME) or defined NAME in a condition: 1 or 0.
    std::int64_t Defined() {
        Advance();
        const bool bParen = IsPunct("(");
        if (bParen) Advance();
        if (m_token.kind != TokenKind::kWord)
            throw ScriptFailure{m_token.nLine, "defined without a name"};
        // Asks whether the name is there, not for its value: a name defined as 0 gives 1.
        const std::int64_t value = m_defines.count(m_token.text) != 0 ? 1 : 0;
        Advance();
        if (bParen) {
            if (!IsPunct(")")) throw ScriptFailure{m_token.nLine, "missing \")\""};
            Advance();
        }
        return value;
    }

    // Shared with the caller: each token read here is gone for the caller too.
    Lexer& m_lexer;
    const std::map<std::string, std::int64_t>& m_defines;
    bool m_bUnknownIsZero;
    // The next token not yet used; each step leaves it on the first token it did not consume.
    Token m_token;
};

// With bStopAtNewline, used inside a directive, the newline stays unread so that the directive
// ends with its line. Without it, lines are passed over and counted.
void Lexer::SkipBlanksAndComments(bool bStopAtNewline) {
    while (!AtEnd()) {
        const char c = Peek();
        if (IsBlank(c)) {
            ++m_pos;
        } else if (c == '\n') {
            if (bStopAtNewline) return;
            ++m_pos;
            ++m_nLine;
            // A newline passed here is what allows the next "#" to be a directive.
            m_bAtLineStart = true;
        } else if (c == '\\' && Peek(1) == '\n' && bStopAtNewline) {
            m_pos += 2;  // a directive continued on the next line
            ++m_nLine;
        } else if (c == '/' && Peek(1) == '/') {
            while (!AtEnd() && Peek() != '\n') ++m_pos;
        } else if (c == '/' && Peek(1) == '*') {
            // Kept for the error: by the time the end of the text is reached, m_nLine is far from
            // where the comment began.
            const int nStart = m_nLine;
            m_pos += 2;
            while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) {
                if (Peek() == '\n') ++m_nLine;
                ++m_pos;
            }
            if (AtEnd()) throw ScriptFailure{nStart, "comment without end"};
            m_pos += 2;
        } else {
            return;
        }
    }
}

// Stops on the newline and leaves it, so that SkipBlanksAndComments counts the line and marks the
// start of the next.
std::string_view Lexer::RestOfLine() {
    const std::size_t start = m_pos;
    while (!AtEnd() && Peek() != '\n') {
        if (Peek() == '\\' && Peek(1) == '\n') {
            // A continued line is counted here, because its newline is stepped over inside this
            // loop.
            ++m_nLine;
            ++m_pos;
        }
        ++m_pos;
    }
    return m_text.substr(start, m_pos - start);
}

// Loops until it has a token to give: directives and switched-off lines are used up inside the
// loop.
Token Lexer::Next() {
    for (;;) {
        SkipBlanksAndComments(false);
        if (AtEnd()) return Token{TokenKind::kEnd, "", 0, m_nLine};
        // Tested before Live(), or the #else and #endif of a switched-off part would be dropped
        // with its lines.
        if (m_bPreprocess && m_bAtLineStart && Peek() == '#') {
            ++m_pos;
            Directive();
            continue;
        }
        m_bAtLineStart = false;
        if (!Live()) {
            // Dropped as raw text without cutting it into tokens, so an unclosed quote on a
            // switched-off line is no error.
            RestOfLine();
            continue;
        }
        const char c = Peek();
        // Tested before words, or the L would come out as a word of its own ahead of the string.
        if ((c == 'L' || c == 'l') && Peek(1) == '"') {
            ++m_pos;  // a wide string: the same text
            return String();
        }
        if (c == '"') return String();
        if (IsDigit(c)) return Number();
        if (IsWordStart(c)) {
            const std::size_t start = m_pos;
            while (IsWordChar(Peek())) ++m_pos;
            return Token{TokenKind::kWord, std::string(m_text.substr(start, m_pos - start)), 0,
                         m_nLine};
        }
        // Any other byte becomes a token of one character, also one of 0x80 or above outside a
        // string. Between statements the parser passes over such tokens.
        ++m_pos;
        return Token{TokenKind::kPunct, std::string(1, c), 0, m_nLine};
    }
}

// For 0x1F the value goes 0, 1, then 1 * 16 + 15 = 31. Suffixes L and U are read and dropped.
Token Lexer::Number() {
    Token token{TokenKind::kNumber, "", 0, m_nLine};
    int nBase = 10;
    if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        nBase = 16;
        m_pos += 2;
        if (HexValue(Peek()) < 0) throw ScriptFailure{m_nLine, "hex number without digits"};
    }
    for (;;) {
        const int digit = nBase == 16 ? HexValue(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1);
        if (digit < 0) break;
        token.nValue = token.nValue * nBase + digit;
        // Tested after each digit, so the value stays below 2^36 and the 64-bit arithmetic cannot
        // overflow.
        if (token.nValue > kMaxNumber) throw ScriptFailure{m_nLine, "number too large"};
        ++m_pos;
    }
    while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u') ++m_pos;
    // Refuses 12ab as a whole instead of splitting it into a number and a word.
    if (IsWordChar(Peek())) throw ScriptFailure{m_nLine, "malformed number"};
    return token;
}

// Called with m_pos on the opening quote. The bytes are collected in the script's code page;
// StringInWindows1252 converts them later.
Token Lexer::String() {
    Token token{TokenKind::kString, "", 0, m_nLine};
    ++m_pos;  // opening quote
    for (;;) {
        // A string must close on its own line, so one forgotten quote cannot swallow the entries
        // after it.
        if (AtEnd() || Peek() == '\n')
            throw ScriptFailure{token.nLine, "string without closing quote"};
        const char c = Peek();
        ++m_pos;
        if (c == '"') {
            // A quote followed by another goes on with the string: "a""b" gives a"b, while "" with
            // nothing after it is the empty string.
            if (Peek() != '"') return token;
            ++m_pos;  // "" stands for one quote
            token.text.push_back('"');
        } else if (c == '\\') {
            // At the end of the text this is a zero. It ends in the default branch, which steps
            // back, and the next pass reports the missing quote.
            const char e = Peek();
            ++m_pos;
            switch (e) {
                case 'n':
                    token.text.push_back('\n');
                    break;
                case 't':
                    token.text.push_back('\t');
                    break;
                case 'r':
                    token.text.push_back('\r');
                    break;
                case 'a':
                    token.text.push_back('\a');
                    break;
                case '"':
                    token.text.push_back('"');
                    break;
                case '\\':
                    token.text.push_back('\\');
                    break;
                case 'x': {
                    // At most two digits are taken: \x414 is the character 0x41 followed by a "4".
                    int nValue = 0, nDigits = 0;
                    while (nDigits < 2 && HexValue(Peek()) >= 0)
                        nValue = nValue * 16 + HexValue(m_text[m_pos++]), ++nDigits;
                    if (nDigits == 0) throw ScriptFailure{m_nLine, "\\x without hex digits"};
                    token.text.push_back(static_cast<char>(nValue));
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        // Up to three octal digits: \101 goes 1, 8, 65. Three digits can reach
                        // 511, so the value is cut to a byte.
                        int nValue = e - '0', nDigits = 1;
                        while (nDigits < 3 && Peek() >= '0' && Peek() <= '7')
                            nValue = nValue * 8 + (m_text[m_pos++] - '0'), ++nDigits;
                        token.text.push_back(static_cast<char>(nValue & 0xFF));
                    } else {
                        // Not an escape: the resource compiler keeps both characters.
                        --m_pos;
                        // Only the backslash is added here; the next pass reads the character
                        // after it as ordinary text, so \q stays \q.
                        token.text.push_back('\\');
                    }
            }
        } else {
            token.text.push_back(c);
        }
    }
}

// Called with m_pos just behind the "#". It returns with the newline still unread, and Next goes
// on from there.
void Lexer::Directive() {
    SkipBlanksAndComments(true);
    const std::size_t start = m_pos;
    while (IsWordChar(Peek())) ++m_pos;
    const std::string name(m_text.substr(start, m_pos - start));
    // Taken before RestOfLine, which moves m_nLine on when the directive is continued over several
    // lines.
    const int nLine = m_nLine;
    const std::string_view rest = RestOfLine();
    if (name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" || name == "else" ||
        name == "endif") {
        Conditional(name, rest);
        return;
    }
    // Conditionals were handled above even on switched-off lines, to keep the nesting right;
    // nothing else may take effect there.
    if (!Live()) return;
    if (name == "define" || name == "undef") {
        Lexer line(rest, nLine, false, nullptr);
        Token symbol = line.Next();
        if (symbol.kind != TokenKind::kWord)
            throw ScriptFailure{nLine, "#" + name + " without a name"};
        // The old value goes first, so a name redefined as something other than a number does not
        // keep it.
        m_pDefines->erase(symbol.text);
        if (name == "undef") return;
        // Only numeric definitions matter here; others (text, macros) are left.
        if (line.Peek() == '(') return;
        Token first = line.Next();
        if (first.kind == TokenKind::kEnd) return;
        try {
            Token after;
            const std::int64_t value = Expression(line, *m_pDefines, false).Evaluate(first, &after);
            // Recorded only when the expression took up the whole line. The value is fixed now:
            // with A at 100, "#define B A+1" stores 101, and a later change of A leaves B alone.
            if (after.kind == TokenKind::kEnd) (*m_pDefines)[symbol.text] = value;
        } catch (const ScriptFailure&) {
        }
        return;
    }
    if (name == "pragma") {
        Lexer line(rest, nLine, false, nullptr);
        Token word = line.Next(), open = line.Next(), page = line.Next();
        if (word.text == "code_page" && open.text == "(" && page.kind == TokenKind::kNumber)
            m_nCodePage = static_cast<int>(page.nValue);
    }
    // #include, #error and other directives do not bear on string tables.
}

void Lexer::Conditional(const std::string& name, std::string_view rest) {
    const int nLine = m_nLine;
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool bTrue = false;
        // On switched-off lines the condition is not evaluated, so it cannot raise an error, but
        // it is still pushed so that its #endif finds a partner.
        if (Live()) {
            if (name == "if") {
                bTrue = EvaluateCondition(rest) != 0;
            } else {
                Lexer line(rest, nLine, false, nullptr);
                const bool bDefined = m_pDefines->count(line.Next().text) != 0;
                bTrue = name == "ifdef" ? bDefined : !bDefined;
            }
        }
        // Live() is asked before the push takes place and so describes the enclosing lines.
        m_conditions.push_back({bTrue, bTrue, Live()});
        return;
    }
    if (m_conditions.empty()) throw ScriptFailure{nLine, "#" + name + " without #if"};
    Condition& condition = m_conditions.back();
    if (name == "endif") {
        // This ends the life of condition, so nothing may use the reference afterwards.
        m_conditions.pop_back();
    } else if (name == "else") {
        // bActive needs the old bTaken, so the order of these two lines matters.
        condition.bActive = condition.bOuterLive && !condition.bTaken;
        condition.bTaken = true;
    } else {  // elif
        // The expression is evaluated only when this branch could still be taken. For #if 0, #elif
        // 1, #else: the first is off, the second turns bActive and bTaken on, and the #else then
        // stays off.
        condition.bActive =
            condition.bOuterLive && !condition.bTaken && EvaluateCondition(rest) != 0;
        condition.bTaken = condition.bTaken || condition.bActive;
    }
}

// The value of an #if or #elif line; unknown names count as 0.
std::int64_t Lexer::EvaluateCondition(std::string_view rest) const {
    Lexer line(rest, m_nLine, false, nullptr);
    Token first = line.Next();
    if (first.kind == TokenKind::kEnd) throw ScriptFailure{m_nLine, "#if without a condition"};
    Token after;
    return Expression(line, *m_pDefines, true).Evaluate(first, &after);
}

// Converts a UTF-8 string of the script to Windows-1252.
std::string Utf8ToWindows1252(const std::string& text, int nLine) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto nCode = NextUtf8(text, i);
        if (!nCode) throw ScriptFailure{nLine, "string is not valid UTF-8"};
        // The table lookup takes 16 bits. Without the range test 0x1F600 would be cut to 0xF600
        // and looked up as another character.
        const std::optional<std::uint8_t> byChar =
            *nCode <= 0xFFFF ? Windows1252FromUnicode(static_cast<std::uint16_t>(*nCode))
                             : std::nullopt;
        if (!byChar) {
            char szCode[16];
            std::snprintf(szCode, sizeof szCode, "U+%04X", static_cast<unsigned>(*nCode));
            throw ScriptFailure{nLine, std::string("string holds the character ") + szCode +
                                           ", which Windows-1252 cannot hold"};
        }
        out.push_back(static_cast<char>(*byChar));
    }
    return out;
}

// A string of the script in Windows-1252, from the code page it was read in.
std::string StringInWindows1252(const std::string& text, int nCodePage, int nLine,
                                const CodePageDecoder& decoder) {
    // Windows-1252 passes through byte for byte, without a check.
    if (nCodePage == kWindows1252CodePage) return text;
    if (nCodePage == kUtf8CodePage) return Utf8ToWindows1252(text, nLine);
    const bool bAscii = std::all_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
    // Plain ASCII needs no decoder, so a script in some other code page still works without one as
    // long as its strings are ASCII.
    if (bAscii) return text;
    std::optional<std::string> utf8;
    // Calling an empty std::function would throw; without a decoder the string is refused below.
    if (decoder) utf8 = decoder(nCodePage, text);
    if (!utf8)
        throw ScriptFailure{nLine, "string cannot be read in code page " +
                                       std::to_string(nCodePage) +
                                       " (#pragma code_page); save the script as UTF-8"};
    return Utf8ToWindows1252(*utf8, nLine);
}

// Walks the statements of a script and gathers the string entries. It works for one Parse only,
// which moves the result out.
class StringTableParser {
  public:
    StringTableParser(std::string_view script, const CodePageDecoder& decoder)
        : m_lexer(script, 1, true, &m_defines), m_decoder(decoder) {}

    StringMap Parse() {
        // Counts the open blocks of other statements, so the word STRINGTABLE inside one of them
        // starts no table. StringTable reads its own BEGIN and END, which do not count here.
        int nDepth = 0;
        for (Token token = m_lexer.Next(); token.kind != TokenKind::kEnd; token = m_lexer.Next()) {
            if (nDepth == 0 && IsWord(token, "STRINGTABLE")) {
                StringTable(token.nLine);
            } else if (IsBegin(token)) {
                ++nDepth;
            } else if (IsEnd(token)) {
                if (nDepth == 0) throw ScriptFailure{token.nLine, "END without BEGIN"};
                --nDepth;
            }
        }
        if (nDepth != 0) throw ScriptFailure{m_lexer.Line(), "BEGIN without END"};
        // Must wait for the end of the text, where each #if has had its chance to be closed.
        m_lexer.RequireConditionalsClosed();
        return std::move(m_strings);
    }

  private:
    // The test of the kind keeps a quoted "END" from closing a block. Keywords match in upper or
    // lower case.
    static bool IsWord(const Token& t, const char* word) {
        return t.kind == TokenKind::kWord && EqualsIgnoringCase(t.text, word);
    }
    static bool IsBegin(const Token& t) {
        return IsWord(t, "BEGIN") || (t.kind == TokenKind::kPunct && t.text == "{");
    }
    static bool IsEnd(const Token& t) {
        return IsWord(t, "END") || (t.kind == TokenKind::kPunct && t.text == "}");
    }

    // nLine is the line of the keyword; a missing BEGIN or END is reported there and not where the
    // search gave up.
    void StringTable(int nLine) {
        // Memory options, LANGUAGE, VERSION and CHARACTERISTICS may come
        // before the block; none of them changes the strings.
        Token token = m_lexer.Next();
        while (!IsBegin(token)) {
            if (token.kind == TokenKind::kEnd || IsEnd(token) || IsWord(token, "STRINGTABLE"))
                throw ScriptFailure{nLine, "STRINGTABLE without BEGIN"};
            token = m_lexer.Next();
        }
        // No step in the loop head: Entry already returns the token after the entry.
        for (token = m_lexer.Next(); !IsEnd(token);) {
            if (token.kind == TokenKind::kEnd)
                throw ScriptFailure{nLine, "STRINGTABLE without END"};
            token = Entry(token);
        }
    }

    // One "ID [,] text" entry; returns the token after it.
    Token Entry(Token first) {
        const int nLine = first.nLine;
        // Caught here for a clearer message than the one Expression would give.
        if (first.kind == TokenKind::kString) throw ScriptFailure{nLine, "string without an id"};
        Token after;
        // For "BASE + 1, "text"" with BASE at 100 this gives 101 and leaves the comma in after.
        const std::int64_t nId = Expression(m_lexer, m_defines, false).Evaluate(first, &after);
        // The upper limit is enough: Expression does not return negative values, and an id of -1
        // arrives as 4294967295.
        if (nId > 0xFFFF)
            throw ScriptFailure{nLine, "string id " + std::to_string(nId) + " is above 65535"};
        if (after.kind == TokenKind::kPunct && after.text == ",") after = m_lexer.Next();
        if (after.kind != TokenKind::kString)
            throw ScriptFailure{after.nLine,
                                "expected a quoted string after id " + std::to_string(nId)};
        std::string text =
            StringInWindows1252(after.text, m_lexer.CodePage(), after.nLine, m_decoder);
        if (!m_strings.emplace(static_cast<std::uint16_t>(nId), std::move(text)).second)
            throw ScriptFailure{nLine, "string id " + std::to_string(nId) + " is defined twice"};
        return m_lexer.Next();
    }

    // m_lexer holds a pointer to this map, so a copied or moved parser would still write into the
    // old one.
    std::map<std::string, std::int64_t> m_defines;
    Lexer m_lexer;
    const CodePageDecoder& m_decoder;
    StringMap m_strings;
};

}  // namespace

// pError may be null and is written only on failure.
std::optional<StringMap> ParseRcStringTables(std::string_view script, RcError* pError,
                                             const CodePageDecoder& decoder) {
    // Declared out here because script becomes a view of it and the parser reads through that
    // view.
    std::string converted;
    const bool bLittle = script.starts_with("\xFF\xFE"), bBig = script.starts_with("\xFE\xFF");
    if (bLittle || bBig) {
        int nLine = 0;
        auto utf8 = Utf16ToUtf8(script, bBig, &nLine);
        if (!utf8) {
            if (pError) *pError = RcError{nLine, "the script is not valid UTF-16"};
            return std::nullopt;
        }
        converted = std::move(*utf8);
        script = converted;
    }
    try {
        return StringTableParser(script, decoder).Parse();
    } catch (const ScriptFailure& failure) {
        if (pError) *pError = RcError{failure.nLine, failure.message};
        return std::nullopt;
    }
}

std::optional<StringMap> ReadRcStringTables(const std::string& path, RcError* pError,
                                            const CodePageDecoder& decoder) {
    // The system's reason goes into the error: the caller names the file.
    errno = 0;
    // Binary mode keeps the bytes as they are; translated line ends would break UTF-16.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (pError) *pError = RcError{0, std::strerror(errno)};
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t nRead = 0;
    while ((nRead = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, nRead);
    const bool bFailed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int nError = errno;
    std::fclose(file);
    if (bFailed) {
        // A read can fail without setting errno; EIO then stands in, so the message does not read
        // as success.
        if (pError) *pError = RcError{0, std::strerror(nError != 0 ? nError : EIO)};
        return std::nullopt;
    }
    return ParseRcStringTables(text, pError, decoder);
}

}  // namespace varnelox::langmodule
