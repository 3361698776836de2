#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <vector>

// The JSON text of the wire's messages, read and written without a general document model:
// every call and answer passes through here, so a message costs one pass over its bytes and
// no allocation per value beyond the texts a caller takes out.
namespace WireJson {

class Document;

// One value of a parsed document; valid as long as its document (and the document's text).
class Value
{
public:
    enum class Kind { Undefined, Null, Boolean, Number, String, Array, Object };

    Value() = default; // Undefined

    Kind kind() const;
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    bool toBool() const;
    // A number written without fraction and exponent that fits 64 bits is an integer.
    bool isInteger() const;
    qint64 toInteger() const; // 0 for anything but an integer
    double toDouble() const;
    QString toString() const;
    QByteArray toUtf8() const; // the string's UTF-8 bytes, without a detour through UTF-16
    // The bytes that the string takes in the text, escapes included, known without decoding it:
    // its UTF-16 characters number at least a sixth of them (an escape "\uXXXX" each) and at most
    // all of them.
    qsizetype textBytes() const;
    // Whether the string equals the ASCII text, without decoding it.
    bool equals(QLatin1StringView text) const;

    // Elements of an array, members of an object.
    qsizetype size() const;
    Value at(qsizetype index) const; // of an array, in order
    // The element after this one in its array; only for an element before the array's last.
    Value following() const;
    Value value(QLatin1StringView key) const; // of an object; Undefined when missing
    bool contains(QLatin1StringView key) const { return !value(key).isUndefined(); }
    Value keyAt(qsizetype index) const; // of an object, in the text's order
    Value valueAt(qsizetype index) const;

private:
    friend class Document;
    Value(const Document *document, qsizetype node) : m_document(document), m_node(node) {}

    qsizetype child(qsizetype index) const;

    const Document *m_document = nullptr;
    qsizetype m_node = -1;
};

// A message's JSON text checked whole against RFC 8259 (UTF-8, no duplicate keys, at most a
// few levels deep) before any field is read; anything else is a RemoteProtocolError that
// says where the text went wrong.
class Document
{
public:
    // A text of more values (keys count too) than maxValues is refused as it is parsed, before
    // it takes memory for them; a negative bound lets any number through.
    explicit Document(QByteArrayView text, qsizetype maxValues = -1);
    Value root() const { return Value(this, 0); }

private:
    friend class Value;
    friend class Parser;
    struct Node {
        Value::Kind kind;
        bool flag = false; // a Boolean's value; a string with escapes; an integral number
        qint32 begin = 0;  // a string's or number's bytes in the text
        qint32 end = 0;
        qint32 count = 0;  // elements, or members times two (key, value, key, value, ...)
        qint32 next = 0;   // the node after this one's subtree
        union {
            qint64 integer;
            double real;
        } number{0};
    };

    QByteArrayView m_text;
    std::vector<Node> m_nodes;
};

// Compact JSON text, written in order; the caller writes a well-formed message.
class Writer
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QLatin1StringView name);
    void null();
    void boolean(bool value);
    void integer(qint64 value);
    void real(double value); // finite; written as the shortest text that reads back the same
    void string(const QString &value);
    void latin1(QLatin1StringView value); // ASCII without characters to escape

    QByteArray take() { return std::move(m_text); }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    QByteArray m_text;
    bool m_first = true; // no comma before the next value or key
};

} // namespace WireJson
