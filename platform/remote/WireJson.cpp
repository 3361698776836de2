/*
 * Parses wire JSON into a Document: a flat vector of nodes in preorder. Each node holds its kind,
 * the byte range of its text, its child count, a flag and a number, and the index just past its
 * subtree. Value is an index into a Document; it walks children through those next links and
 * decodes strings only when asked. Parsing is strict: UTF-8 is checked, as are surrogate escapes,
 * duplicate member names, nesting depth, member count and an optional bound on values, and any
 * fault throws RemoteProtocolError with the byte offset where it was found. Writer appends compact
 * JSON, using m_first to decide where commas go.
 */
#include "platform/remote/WireJson.h"

#include "platform/remote/RemoteValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace WireJson {
namespace {

// The wire's messages nest three levels (a call, its arguments, a money value) and hold a few
// members each; a text far beyond that is an attack on the reader's time and stack.
constexpr int MaxDepth = 16;
constexpr qint32 MaxMembers = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hex digit, which callers treat as a missing digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence at the text's position, 0 when it is none.
qsizetype utf8SequenceLength(QByteArrayView text, qsizetype at)
{
    // Reading past the end gives 0, which no continuation range accepts, so a sequence cut off at
    // the end of the text is refused.
    const auto byte = [&](qsizetype i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    const auto continuation = [&](qsizetype i, unsigned low = 0x80, unsigned high = 0xBF) {
        const unsigned b = byte(i);
        return b >= low && b <= high;
    };
    // Leads 0xC0 and 0xC1 could only encode characters below 0x80 in two bytes, so the two-byte
    // range begins at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After lead 0xE0 a second byte below 0xA0 would encode a character that fits in two
        // bytes, so it is refused.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF; // no UTF-16 surrogates
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Likewise after 0xF0, a second byte below 0x90 would encode a character that fits in
        // three bytes.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

// Fills the node vector in a single pass over the text, recursing once per nesting level.
class Parser
{
public:
    Parser(QByteArrayView text, std::vector<Document::Node> &nodes, qsizetype maxValues)
        : m_text(text), m_nodes(nodes), m_maxValues(maxValues)
    {}

    // Exactly one value, with only whitespace around it, makes a message.
    void parse()
    {
        skipSpace();
        if (m_at == m_text.size())
            fail(QStringLiteral("the message is empty"));
        parseValue(0);
        skipSpace();
        if (m_at != m_text.size())
            fail(QStringLiteral("text follows the end of the value"));
    }

private:
    // The offset is the parser's position when it fails; hasKey's caller moves it back to the key
    // first.
    [[noreturn]] void fail(const QString &reason) const
    {
        throw RemoteProtocolError(
            QStringLiteral("The message is no valid JSON: %1 at offset %2.").arg(reason).arg(m_at),
            QStringLiteral("الرسالة ليست JSON صالحاً: %1 عند الموضع %2.").arg(reason).arg(m_at));
    }

    // Gives '\0' at the end of the text. Because a '\0' inside the text gives the same result,
    // callers that must tell the two apart compare m_at with the size.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // Advances past each letter that matches, so the offset of a failure points at the first wrong
    // letter.
    void expectWord(const char *word)
    {
        for (const char *c = word; *c; ++c, ++m_at)
            if (peek() != *c)
                fail(QStringLiteral("an unknown word"));
    }

    // Both bounds are checked before the push: the qint32 limit keeps next and count indices in
    // range, and a negative m_maxValues means no bound on values.
    qsizetype addNode(Value::Kind kind)
    {
        if (m_nodes.size() >= size_t(std::numeric_limits<qint32>::max()))
            fail(QStringLiteral("too many values"));
        if (m_maxValues >= 0 && qsizetype(m_nodes.size()) >= m_maxValues)
            fail(QStringLiteral("more than %1 values").arg(m_maxValues));
        m_nodes.push_back({kind});
        return qsizetype(m_nodes.size()) - 1;
    }

    // Containers add their own node before their children, which gives the preorder layout. The
    // depth check comes first, so recursion can go at most MaxDepth levels down.
    void parseValue(int depth)
    {
        if (depth > MaxDepth)
            fail(QStringLiteral("values nested more than %1 deep").arg(MaxDepth));
        const char c = peek();
        qsizetype node = -1;
        switch (c) {
        case '{':
            node = addNode(Value::Kind::Object);
            parseObject(node, depth);
            break;
        case '[':
            node = addNode(Value::Kind::Array);
            parseArray(node, depth);
            break;
        case '"':
            node = addNode(Value::Kind::String);
            parseString(node);
            break;
        case 't':
            expectWord("true");
            node = addNode(Value::Kind::Boolean);
            m_nodes[node].flag = true;
            break;
        case 'f':
            expectWord("false");
            node = addNode(Value::Kind::Boolean);
            break;
        case 'n':
            expectWord("null");
            node = addNode(Value::Kind::Null);
            break;
        default:
            if (c != '-' && !isDigit(c))
                fail(m_at == m_text.size() ? QStringLiteral("the message ends before a value")
                                           : QStringLiteral("no value begins here"));
            node = addNode(Value::Kind::Number);
            parseNumber(node);
            break;
        }
        // Set after the children have been added, so next skips the whole subtree; this is how
        // Value jumps from one sibling to the next.
        m_nodes[node].next = qint32(m_nodes.size());
    }

    // A comma followed by ']' reaches parseValue, which fails with "no value begins here", so
    // trailing commas are refused.
    void parseArray(qsizetype node, int depth)
    {
        ++m_at;
        skipSpace();
        if (peek() == ']') {
            ++m_at;
            return;
        }
        for (;;) {
            skipSpace();
            parseValue(depth + 1);
            // An array counts one per element; an object counts two per member, one for the key
            // and one for the value.
            ++m_nodes[node].count;
            skipSpace();
            if (peek() == ']') {
                ++m_at;
                return;
            }
            if (peek() != ',')
                fail(QStringLiteral("an array lacks a comma or its end"));
            ++m_at;
        }
    }

    void parseObject(qsizetype node, int depth)
    {
        ++m_at;
        skipSpace();
        if (peek() == '}') {
            ++m_at;
            return;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"')
                fail(QStringLiteral("a member's name must be a string"));
            const qsizetype keyAt = m_at;
            // Keys are parsed as string nodes directly, not through parseValue, so their next link
            // is set by hand below.
            const qsizetype key = addNode(Value::Kind::String);
            parseString(key);
            m_nodes[key].next = qint32(m_nodes.size());
            // Checked before the new member is counted: 64 members are accepted, and the name of a
            // 65th fails.
            if (m_nodes[node].count / 2 >= MaxMembers)
                fail(QStringLiteral("an object of more than %1 members").arg(MaxMembers));
            if (hasKey(node, key)) {
                // The offset is moved back to the opening quote of the repeated name, so the error
                // points at it.
                m_at = keyAt;
                fail(QStringLiteral("a member's name appears twice"));
            }
            skipSpace();
            if (peek() != ':')
                fail(QStringLiteral("a member's name lacks its colon"));
            ++m_at;
            skipSpace();
            parseValue(depth + 1);
            // Members are counted only after their value has parsed.
            m_nodes[node].count += 2;
            skipSpace();
            if (peek() == '}') {
                ++m_at;
                return;
            }
            if (peek() != ',')
                fail(QStringLiteral("an object lacks a comma or its end"));
            ++m_at;
        }
    }

    // Whether an earlier member of the object has the key's name.
    bool hasKey(qsizetype object, qsizetype key) const
    {
        const Document::Node &added = m_nodes[size_t(key)];
        const bool plain = !added.flag;
        qsizetype child = object + 1;
        for (qint32 i = 0; i < m_nodes[size_t(object)].count; i += 2) {
            const Document::Node &earlier = m_nodes[size_t(child)];
            const bool same = plain && !earlier.flag
                                  ? m_text.sliced(earlier.begin, earlier.end - earlier.begin)
                                        == m_text.sliced(added.begin, added.end - added.begin)
                                  : decoded(earlier) == decoded(added);
            if (same)
                return true;
            // From a key, its value is the next node, and that value's next link is the following
            // key.
            child = m_nodes[size_t(m_nodes[size_t(child)].next)].next;
        }
        return false;
    }

    QString decoded(const Document::Node &node) const;

    // The node's range covers the text between the quotes, escapes and all; decoding waits until
    // the string is read.
    void parseString(qsizetype node)
    {
        ++m_at;
        m_nodes[node].begin = m_at;
        for (;;) {
            if (m_at == m_text.size())
                fail(QStringLiteral("a string lacks its end"));
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"')
                break;
            if (c < 0x20)
                fail(QStringLiteral("a control character in a string"));
            if (c == '\\') {
                // The flag marks a string with escapes, which must be decoded; one without escapes
                // can be read straight from its bytes.
                m_nodes[node].flag = true;
                parseEscape();
            } else if (c < 0x80) {
                ++m_at;
            } else {
                const qsizetype length = utf8SequenceLength(m_text, m_at);
                if (length == 0)
                    fail(QStringLiteral("a string that is no UTF-8"));
                m_at += length;
            }
        }
        m_nodes[node].end = m_at;
        ++m_at;
    }

    // Only checks an escape and moves past it; decodeString later turns it into characters.
    void parseEscape()
    {
        ++m_at;
        switch (peek()) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            ++m_at;
            return;
        case 'u': {
            const int unit = parseHexUnit();
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                fail(QStringLiteral("a lone low surrogate"));
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (peek() != '\\' || m_at + 1 >= m_text.size() || m_text[m_at + 1] != 'u')
                    fail(QStringLiteral("a high surrogate without its low one"));
                // This steps over the backslash; parseHexUnit steps over the 'u'.
                ++m_at;
                const int low = parseHexUnit();
                if (low < 0xDC00 || low > 0xDFFF)
                    fail(QStringLiteral("a high surrogate without its low one"));
            }
            return;
        }
        default:
            fail(QStringLiteral("an unknown escape"));
        }
    }

    // Reads "uXXXX" from the 'u' on.
    int parseHexUnit()
    {
        ++m_at;
        int unit = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            const int digit = hexDigit(peek());
            if (digit < 0)
                fail(QStringLiteral("an escape lacks its four hex digits"));
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // The JSON number grammar: a lone 0 cannot be followed by more digits, so in "01" the number
    // ends after the 0 and the '1' then fails as text out of place.
    void parseNumber(qsizetype node)
    {
        Document::Node &number = m_nodes[node];
        number.begin = m_at;
        if (peek() == '-')
            ++m_at;
        if (peek() == '0') {
            ++m_at;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_at;
        } else {
            fail(QStringLiteral("a number lacks its digits"));
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++m_at;
            if (!isDigit(peek()))
                fail(QStringLiteral("a number lacks the digits after its point"));
            while (isDigit(peek()))
                ++m_at;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!isDigit(peek()))
                fail(QStringLiteral("a number lacks the digits of its exponent"));
            while (isDigit(peek()))
                ++m_at;
        }
        number.end = m_at;
        const char *first = m_text.data() + number.begin;
        const char *last = m_text.data() + number.end;
        // A number without a point or an exponent is kept as a qint64 if it fits. One that does
        // not fit, such as 9223372036854775808, falls through and is read as a double.
        if (integral) {
            qint64 value = 0;
            const auto [end, error] = std::from_chars(first, last, value);
            if (error == std::errc() && end == last) {
                number.flag = true;
                number.number.integer = value;
                return;
            }
        }
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // For example, "1e-400" reads as 0 with the sign of the text, while "1e400" is refused.
        if (error == std::errc::result_out_of_range) {
            // Too small to tell from zero reads as zero; too large has no value.
            if (!QByteArrayView(first, last - first).contains("e-") && !QByteArrayView(first, last - first).contains("E-"))
                fail(QStringLiteral("a number beyond the range of a double"));
            value = *first == '-' ? -0.0 : 0.0;
        } else if (error != std::errc() || end != last || !std::isfinite(value)) {
            fail(QStringLiteral("a number beyond the range of a double"));
        }
        number.number.real = value;
    }

    QByteArrayView m_text;
    std::vector<Document::Node> &m_nodes;
    qsizetype m_maxValues;
    qsizetype m_at = 0;
};

namespace {

// The string's characters: its bytes are well-formed UTF-8 and its escapes valid.
QString decodeString(QByteArrayView raw, bool escaped)
{
    // Without escapes the bytes are already checked UTF-8 and convert in one step.
    if (!escaped)
        return QString::fromUtf8(raw);
    QString text;
    text.reserve(raw.size());
    qsizetype runStart = 0;
    // Unescaped runs are copied in one piece each, not character by character.
    const auto flush = [&](qsizetype upTo) {
        if (upTo > runStart)
            text.append(QString::fromUtf8(raw.sliced(runStart, upTo - runStart)));
    };
    // Reads the four hex digits without checking them, because the parser has already checked
    // them.
    const auto unitAt = [&](qsizetype at) {
        int unit = 0;
        for (qsizetype i = at; i < at + 4; ++i)
            unit = unit * 16 + hexDigit(raw[i]);
        return unit;
    };
    for (qsizetype at = 0; at < raw.size();) {
        if (raw[at] != '\\') {
            ++at;
            continue;
        }
        flush(at);
        // The parser guarantees that a backslash never ends the raw text, so the character after
        // it can be read without a bounds check.
        const char kind = raw[at + 1];
        at += 2;
        switch (kind) {
        case 'b':
            text.append(QChar(u'\b'));
            break;
        case 'f':
            text.append(QChar(u'\f'));
            break;
        case 'n':
            text.append(QChar(u'\n'));
            break;
        case 'r':
            text.append(QChar(u'\r'));
            break;
        case 't':
            text.append(QChar(u'\t'));
            break;
        case 'u': {
            text.append(QChar(char16_t(unitAt(at))));
            at += 4;
            // A high surrogate is always followed by "\u" and its low one.
            if (QChar(text.back()).isHighSurrogate()) {
                // The low half starts two bytes further on, past its backslash and 'u'; the six
                // bytes consumed are those two and its four digits.
                text.append(QChar(char16_t(unitAt(at + 2))));
                at += 6;
            }
            break;
        }
        default: // '"', '\\' and '/' stand for themselves
            text.append(QLatin1Char(kind));
            break;
        }
        // The next unescaped run begins after the escape just decoded.
        runStart = at;
    }
    flush(raw.size());
    return text;
}

} // namespace

QString Parser::decoded(const Document::Node &node) const
{
    return decodeString(m_text.sliced(node.begin, node.end - node.begin), node.flag);
}

Document::Document(QByteArrayView text, qsizetype maxValues) : m_text(text)
{
    m_nodes.reserve(8);
    // The nodes are built in the constructor, so a Document either holds a whole parsed value or
    // throws.
    Parser(text, m_nodes, maxValues).parse();
}

Value::Kind Value::kind() const
{
    // A negative index, such as that of a default Value or a failed lookup, reads as Undefined, so
    // chained lookups need no checks between steps.
    return m_node < 0 ? Kind::Undefined : m_document->m_nodes[size_t(m_node)].kind;
}

// For a boolean node the flag holds true or false.
bool Value::toBool() const
{
    return isBool() && m_document->m_nodes[size_t(m_node)].flag;
}

bool Value::isInteger() const
{
    return isNumber() && m_document->m_nodes[size_t(m_node)].flag;
}

qint64 Value::toInteger() const
{
    // Non-integers read as 0, and so do non-numbers; callers who must tell these apart check
    // isInteger first.
    return isInteger() ? m_document->m_nodes[size_t(m_node)].number.integer : 0;
}

double Value::toDouble() const
{
    if (!isNumber())
        return 0;
    const Document::Node &node = m_document->m_nodes[size_t(m_node)];
    // An integer read as a double may lose precision beyond 2^53.
    return node.flag ? double(node.number.integer) : node.number.real;
}

QString Value::toString() const
{
    if (!isString())
        return {};
    const Document::Node &node = m_document->m_nodes[size_t(m_node)];
    return decodeString(m_document->m_text.sliced(node.begin, node.end - node.begin), node.flag);
}

QByteArray Value::toUtf8() const
{
    if (!isString())
        return {};
    const Document::Node &node = m_document->m_nodes[size_t(m_node)];
    // A string with no escapes needs no decoding: its UTF-8 bytes are copied straight from the
    // text.
    if (node.flag)
        return toString().toUtf8();
    return m_document->m_text.sliced(node.begin, node.end - node.begin).toByteArray();
}

qsizetype Value::textBytes() const
{
    if (!isString())
        return 0;
    const Document::Node &node = m_document->m_nodes[size_t(m_node)];
    // The length of the raw text between the quotes, escapes included, so it can exceed the
    // decoded length.
    return node.end - node.begin;
}

bool Value::equals(QLatin1StringView text) const
{
    if (!isString())
        return false;
    const Document::Node &node = m_document->m_nodes[size_t(m_node)];
    if (node.flag)
        return toString() == text;
    // Without escapes the bytes are compared directly, which works because a Latin-1 view of ASCII
    // names has the same bytes as their UTF-8 form.
    return m_document->m_text.sliced(node.begin, node.end - node.begin) == QByteArrayView(text.data(), text.size());
}

qsizetype Value::size() const
{
    if (isArray())
        return m_document->m_nodes[size_t(m_node)].count;
    if (isObject())
        return m_document->m_nodes[size_t(m_node)].count / 2;
    return 0;
}

// Walks the next links from the first child, so reaching the nth child takes n steps.
qsizetype Value::child(qsizetype index) const
{
    qsizetype node = m_node + 1;
    for (qsizetype i = 0; i < index; ++i)
        node = m_document->m_nodes[size_t(node)].next;
    return node;
}

Value Value::at(qsizetype index) const
{
    if (!isArray() || index < 0 || index >= size())
        return {};
    return Value(m_document, child(index));
}

// On a key this gives its value; on any node it gives the node after its subtree, which need not
// belong to the same container.
Value Value::following() const
{
    return Value(m_document, m_document->m_nodes[size_t(m_node)].next);
}

Value Value::keyAt(qsizetype index) const
{
    if (!isObject() || index < 0 || index >= size())
        return {};
    // Keys sit at even child positions and values at odd ones.
    return Value(m_document, child(2 * index));
}

Value Value::valueAt(qsizetype index) const
{
    if (!isObject() || index < 0 || index >= size())
        return {};
    return Value(m_document, child(2 * index + 1));
}

Value Value::value(QLatin1StringView key) const
{
    if (!isObject())
        return {};
    // A linear search; because the parser refuses repeated names, the first match is the only one.
    qsizetype node = m_node + 1;
    const qint32 count = m_document->m_nodes[size_t(m_node)].count;
    for (qint32 i = 0; i < count; i += 2) {
        const qsizetype valueNode = m_document->m_nodes[size_t(node)].next;
        if (Value(m_document, node).equals(key))
            return Value(m_document, valueNode);
        node = m_document->m_nodes[size_t(valueNode)].next;
    }
    return {};
}

// Every item except the first in a container is preceded by a comma.
void Writer::separate()
{
    if (!m_first)
        m_text.append(',');
    m_first = false;
}

// A new container starts with no comma before its first item.
void Writer::open(char bracket)
{
    separate();
    m_text.append(bracket);
    m_first = true;
}

// After a container closes, it counts as an item, so whatever follows it gets a comma.
void Writer::close(char bracket)
{
    m_text.append(bracket);
    m_first = false;
}

void Writer::beginObject()
{
    open('{');
}

void Writer::endObject()
{
    close('}');
}

void Writer::beginArray()
{
    open('[');
}

void Writer::endArray()
{
    close(']');
}

// The name goes through latin1, which writes the comma before a member. Setting m_first afterwards
// keeps a comma out from between the colon and the value.
void Writer::key(QLatin1StringView name)
{
    latin1(name);
    m_text.append(':');
    m_first = true;
}

void Writer::null()
{
    separate();
    m_text.append("null");
}

void Writer::boolean(bool value)
{
    separate();
    m_text.append(value ? "true" : "false");
}

void Writer::integer(qint64 value)
{
    separate();
    // A qint64 takes at most 20 characters, sign included, so 24 is enough.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, result.ptr - buffer);
}

void Writer::real(double value)
{
    separate();
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, result.ptr - buffer);
}

// Writes the bytes between quotes without escaping them.
void Writer::latin1(QLatin1StringView value)
{
    separate();
    m_text.append('"');
    m_text.append(value.data(), value.size());
    m_text.append('"');
}

void Writer::string(const QString &value)
{
    separate();
    static constexpr char Hex[] = "0123456789abcdef";
    // Room for the worst case, growing by half at least so that many strings copy the text rarely.
    const qsizetype needed = m_text.size() + value.size() * 3 + 2;
    if (m_text.capacity() < needed)
        m_text.reserve(std::max(needed, m_text.capacity() + m_text.capacity() / 2));
    m_text.append('"');
    const char16_t *units = reinterpret_cast<const char16_t *>(value.constData());
    const qsizetype count = value.size();
    for (qsizetype i = 0; i < count; ++i) {
        char32_t code = units[i];
        // ASCII goes out as itself, except for quotes, backslashes and control characters, which
        // get escapes.
        if (code < 0x80) {
            switch (code) {
            case '"':
                m_text.append("\\\"");
                break;
            case '\\':
                m_text.append("\\\\");
                break;
            case '\n':
                m_text.append("\\n");
                break;
            case '\r':
                m_text.append("\\r");
                break;
            case '\t':
                m_text.append("\\t");
                break;
            case '\b':
                m_text.append("\\b");
                break;
            case '\f':
                m_text.append("\\f");
                break;
            default:
                if (code < 0x20) {
                    const char escape[] = {'\\', 'u', '0', '0', Hex[code >> 4], Hex[code & 0xF]};
                    m_text.append(escape, sizeof escape);
                } else {
                    m_text.append(char(code));
                }
            }
            continue;
        }
        // A pair becomes one code point: D83D followed by DE00 gives U+1F600, which is written as
        // four bytes.
        if (QChar::isHighSurrogate(code) && i + 1 < count && QChar::isLowSurrogate(units[i + 1]))
            code = QChar::surrogateToUcs4(char16_t(code), units[++i]);
        else if (QChar::isSurrogate(code))
            code = 0xFFFD; // a lone half of a pair has no UTF-8 form
        char bytes[4];
        int length = 0;
        // The lead byte holds the top bits and carries the sequence's length; each following byte
        // carries 6 bits.
        if (code < 0x800) {
            bytes[length++] = char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            bytes[length++] = char(0xE0 | (code >> 12));
            bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
        } else {
            bytes[length++] = char(0xF0 | (code >> 18));
            bytes[length++] = char(0x80 | ((code >> 12) & 0x3F));
            bytes[length++] = char(0x80 | ((code >> 6) & 0x3F));
        }
        // Every multibyte form ends with a continuation byte that holds the lowest 6 bits.
        bytes[length++] = char(0x80 | (code & 0x3F));
        m_text.append(bytes, length);
    }
    m_text.append('"');
}

} // namespace WireJson
