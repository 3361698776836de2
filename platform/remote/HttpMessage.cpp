/*
 * Parses request and response heads into Head, picks a body's framing from its fields, and reads
 * bodies through Input, which keeps received bytes in one buffer with m_next at the first unread
 * byte. Every read first uses what is buffered and only then calls the receive function, so bytes
 * past one message stay ready for the next. Head parsing throws through fail, while Input's
 * readers report through Result instead. The head builders at the end compose answers in the form
 * the parser reads.
 */
#include "platform/remote/HttpMessage.h"

#include "platform/remote/RemoteValue.h"

#include <QList>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace HttpMessage {

namespace {

// How much fill asks the receive function for at a time.
constexpr qint64 ReceiveBytes = 16 * 1024;
// The largest step by which take grows its target before a receive.
constexpr qint64 MaxRoomBytes = 16 * 1024 * 1024;
// The digits of a length that cannot overflow a signed 64-bit count.
constexpr int MaxLengthDigits = 18;

// Throws with the reason set into a message in both languages; no caller continues past it.
[[noreturn]] void fail(const QString &reason)
{
    throw RemoteProtocolError(QStringLiteral("Malformed HTTP message: %1.").arg(reason),
                              QStringLiteral("رسالة HTTP غير سليمة: %1.").arg(reason));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    // Only spaces and tabs are stripped; a stray CR stays part of the value.
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isToken(QByteArrayView text)
{
    // Letters, digits and these marks make a field name or a method; an empty text is no token.
    static constexpr QByteArrayView Specials = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || Specials.contains(c);
    });
}

// The lines of a head, each without its line end.
std::vector<QByteArrayView> lines(QByteArrayView head)
{
    std::vector<QByteArrayView> lines;
    lines.reserve(16);
    // A last line without a line end is kept, and an empty head fails.
    while (!head.isEmpty()) {
        qsizetype end = head.indexOf('\n');
        if (end < 0)
            end = head.size();
        QByteArrayView line = head.first(end);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        // min keeps the slice in range when the last line had no line end.
        head = head.sliced(std::min(end + 1, head.size()));
    }
    if (lines.empty())
        fail(QStringLiteral("it has no start line"));
    return lines;
}

// Only these two exact texts are accepted, letter case included.
int minorVersionOf(QByteArrayView version)
{
    if (version == "HTTP/1.1")
        return 1;
    if (version == "HTTP/1.0")
        return 0;
    fail(QStringLiteral("it is not HTTP/1.0 or HTTP/1.1"));
}

void readFields(const std::vector<QByteArrayView> &lines, Head &head)
{
    // lines holds at least the start line, so lines.size() - 1 does not underflow.
    head.fields.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A colon at the start (an empty name) or a name with a blank, as in "Host : x", is
        // refused.
        if (colon <= 0 || !isToken(line.first(colon)))
            fail(QStringLiteral("a header line is no field"));
        head.fields.emplace_back(line.first(colon).toByteArray(), trimmed(line.sliced(colon + 1)).toByteArray());
    }
}

std::optional<qint64> contentLength(const Head &head)
{
    std::optional<qint64> length;
    for (const auto &[name, value] : head.fields) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // At most 18 digits, so toLongLong cannot overflow: 999999999999999999 is below 2^63 - 1.
        // Signs and an empty value are refused.
        if (value.isEmpty() || value.size() > MaxLengthDigits
            || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            fail(QStringLiteral("its Content-Length is no length"));
        const qint64 n = value.toLongLong();
        // Repeated Content-Length fields must agree: 10 and 10 pass, 10 and 11 fail.
        if (length && *length != n)
            fail(QStringLiteral("it declares two lengths"));
        length = n;
    }
    return length;
}

// Chunked, or nothing; any other coding is refused.
bool isChunked(const Head &head)
{
    // Only the first Transfer-Encoding field is looked at, and a list such as "gzip, chunked"
    // fails.
    const std::optional<QByteArrayView> coding = head.field("Transfer-Encoding");
    if (!coding)
        return false;
    if (trimmed(*coding).compare("chunked", Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("its transfer coding is not chunked"));
    // A length beside chunks is refused rather than one of them being chosen.
    if (contentLength(head))
        fail(QStringLiteral("it declares a length and chunks"));
    return true;
}

QByteArrayView reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    // Any status not listed gets this phrase; the number in the line stays the one given.
    default:
        return "Internal Server Error";
    }
}

void appendNumber(QByteArray &into, qint64 value, int base = 10)
{
    char digits[24];
    // 24 bytes hold any qint64 in base 10 or 16, sign included, so to_chars does not run out of
    // room.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, base).ptr;
    into.append(digits, end - digits);
}

// A head whose framing field, if any, is the given line.
QByteArray composeHead(int status, QByteArrayView contentType, const std::function<void(QByteArray &)> &framing,
                       const std::vector<std::pair<QByteArray, QByteArray>> &fields)
{
    // Appended piece by piece into room taken once: a head goes with every answer.
    QByteArray head;
    head.reserve(256);
    head.append("HTTP/1.1 ");
    appendNumber(head, status);
    head.append(' ');
    head.append(reasonPhrase(status));
    head.append("\r\n");
    if (!contentType.isEmpty()) {
        head.append("Content-Type: ");
        head.append(contentType);
        head.append("\r\n");
    }
    // The framing callback writes Content-Length, Transfer-Encoding or nothing, between
    // Content-Type and the caller's fields.
    framing(head);
    for (const auto &[name, value] : fields) {
        head.append(name);
        head.append(": ");
        head.append(value);
        head.append("\r\n");
    }
    head.append("\r\n");
    return head;
}

} // namespace

std::optional<QByteArrayView> Head::field(QByteArrayView name) const
{
    // A linear search; when a name repeats, its first field wins.
    for (const auto &[fieldName, value] : fields)
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return QByteArrayView(value);
    return std::nullopt;
}

bool Head::keepsAlive() const
{
    // HTTP/1.0 closes unless asked to keep alive, HTTP/1.1 stays open unless asked to close, and
    // close wins over keep-alive in any order: "keep-alive, close" gives false.
    bool close = minorVersion == 0;
    if (const std::optional<QByteArrayView> connection = field("Connection")) {
        for (const QByteArray &option : connection->toByteArray().split(',')) {
            if (trimmed(option).compare("close", Qt::CaseInsensitive) == 0)
                return false;
            if (trimmed(option).compare("keep-alive", Qt::CaseInsensitive) == 0)
                close = false;
        }
    }
    return !close;
}

Head parseRequestHead(QByteArrayView text)
{
    const std::vector<QByteArrayView> all = lines(text);
    // Method, target and version, one space between each.
    const QByteArrayView line = all.front();
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
    const QByteArrayView method = line.first(std::max<qsizetype>(firstSpace, 0));
    // Fails without two spaces, with a third one, with an empty target (two spaces side by side),
    // or with a method that is no token. "GET / HTTP/1.1" has its spaces at 3 and 5.
    if (secondSpace < 0 || line.indexOf(' ', secondSpace + 1) >= 0 || !isToken(method)
        || secondSpace == firstSpace + 1)
        fail(QStringLiteral("its request line is no method, target and version"));
    Head head;
    head.method = method.toByteArray();
    head.minorVersion = minorVersionOf(line.sliced(secondSpace + 1));
    QByteArrayView target = line.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
    // A proxy may name the whole URL; the path is what follows the host.
    if (const qsizetype scheme = target.indexOf("://"); scheme > 0 && !target.startsWith('/')) {
        const qsizetype pathStart = target.indexOf('/', scheme + 3);
        target = pathStart < 0 ? QByteArrayView("/") : target.sliced(pathStart);
    }
    if (!target.startsWith('/'))
        fail(QStringLiteral("its target is no path"));
    const qsizetype query = target.indexOf('?');
    head.path = (query < 0 ? target : target.first(query)).toByteArray();
    readFields(all, head);
    return head;
}

Head parseResponseHead(QByteArrayView text)
{
    const std::vector<QByteArrayView> all = lines(text);
    const QByteArrayView line = all.front();
    const qsizetype space = line.indexOf(' ');
    // The line must hold at least three characters after the space for the status.
    if (space < 0 || line.size() < space + 4)
        fail(QStringLiteral("its status line is no version and status"));
    Head head;
    head.minorVersion = minorVersionOf(line.first(space));
    const QByteArrayView status = line.sliced(space + 1, 3);
    bool ok = false;
    head.status = status.toInt(&ok);
    // Exactly three digits, then the end of the line or a space before the reason phrase:
    // "HTTP/1.1 2000" fails because its fourth character is no space.
    if (!ok || head.status < 100 || head.status > 999 || (line.size() > space + 4 && line[space + 4] != ' '))
        fail(QStringLiteral("its status line is no version and status"));
    readFields(all, head);
    return head;
}

// A request with neither Transfer-Encoding nor Content-Length has an empty body, never one that
// runs until close.
Framing requestFraming(const Head &head)
{
    if (isChunked(head))
        return {Framing::Kind::Chunked, 0};
    if (const std::optional<qint64> length = contentLength(head))
        return {Framing::Kind::Length, *length};
    return {};
}

Framing responseFraming(const Head &head)
{
    // 1xx, 204 and 304 answers carry no body, whatever their fields say.
    if (head.status < 200 || head.status == 204 || head.status == 304)
        return {};
    if (isChunked(head))
        return {Framing::Kind::Chunked, 0};
    if (const std::optional<qint64> length = contentLength(head))
        return {Framing::Kind::Length, *length};
    // A response that names neither a length nor chunks runs until the connection closes.
    return {Framing::Kind::UntilClose, 0};
}

bool Input::fill()
{
    if (m_failed)
        return false;
    // With everything read, the buffer is emptied in place. With half or more read, the read part
    // is dropped so the buffer does not grow without end; below half, it stays and the array
    // grows.
    if (m_next == m_buffer.size()) {
        m_buffer.resize(0); // keeps its room for the next message
        m_next = 0;
    } else if (m_next > 0 && m_next >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_next);
        m_next = 0;
    }
    const qint64 before = m_buffer.size();
    // Room for ReceiveBytes is added, then trimmed back to what came; a negative count adds
    // nothing.
    m_buffer.resize(before + ReceiveBytes);
    const qint64 received = m_receive(m_buffer.data() + before, ReceiveBytes);
    m_buffer.resize(before + std::max<qint64>(received, 0));
    // Once failed, every later fill returns false without calling receive again.
    m_failed = received < 0;
    return received > 0;
}

Input::Result Input::readHead(qint64 limit, QByteArray &head)
{
    // Empty lines before a request are allowed.
    qint64 scanned = m_next;
    for (;;) {
        // Leading CR and LF bytes are consumed even if the head then proves too large or the read
        // fails.
        while (m_next < m_buffer.size() && (m_buffer[m_next] == '\r' || m_buffer[m_next] == '\n'))
            scanned = ++m_next;
        const QByteArrayView bytes(m_buffer);
        qint64 end = -1;
        qint64 endLength = 0;
        for (qint64 at = bytes.indexOf('\n', std::max(scanned, m_next)); at >= 0; at = bytes.indexOf('\n', at + 1)) {
            // An LF followed by LF or by CRLF ends the head; end is just past the first LF, so the
            // head keeps the line end of its last field.
            if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                end = at + 1;
                endLength = 1;
                break;
            }
            if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n') {
                end = at + 1;
                endLength = 2;
                break;
            }
        }
        if (end >= 0) {
            // The limit counts the head with its last line end but without the empty line.
            if (end - m_next > limit)
                return Result::TooLarge;
            head = m_buffer.mid(m_next, end - m_next);
            m_next = end + endLength;
            return Result::Complete;
        }
        if (buffered() > limit)
            return Result::TooLarge;
        // The last two bytes may begin the empty line.
        scanned = std::max(m_next, qint64(m_buffer.size()) - 2);
        // Kept relative to m_next, because fill may drop the read part and shift the buffer.
        const qint64 scannedFromNext = scanned - m_next;
        const bool nothingYet = buffered() == 0;
        if (!fill())
            return nothingYet && !m_failed ? Result::Ended : Result::Failed;
        scanned = m_next + scannedFromNext;
    }
}

Input::Result Input::take(qint64 count, QByteArray &into)
{
    // Buffered bytes go first: a count of 100 with 30 buffered takes those 30 and then receives
    // the other 70.
    const qint64 buffered = std::min(count, this->buffered());
    into.append(m_buffer.constData() + m_next, buffered);
    m_next += buffered;
    count -= buffered;
    // The rest goes from the connection straight into the body.
    while (count > 0) {
        if (m_failed)
            return Result::Failed;
        // Room as the bytes come, so that a length declared but never sent costs nothing.
        const qint64 room = std::min(count, MaxRoomBytes);
        const qint64 before = into.size();
        into.resize(before + room);
        const qint64 received = m_receive(into.data() + before, room);
        into.resize(before + std::max<qint64>(received, 0));
        // A close before count bytes arrived is Failed too; m_failed is set only for a negative
        // count.
        if (received <= 0) {
            m_failed = received < 0;
            return Result::Failed;
        }
        count -= received;
    }
    return Result::Complete;
}

Input::Result Input::readLine(QByteArray &line)
{
    // Once more than 4096 bytes are buffered with no LF among them, the line is Malformed.
    constexpr qint64 MaxLine = 4096;
    for (;;) {
        const qint64 end = QByteArrayView(m_buffer).indexOf('\n', m_next);
        if (end >= 0) {
            line = m_buffer.mid(m_next, end - m_next);
            if (line.endsWith('\r'))
                line.chop(1);
            m_next = end + 1;
            return Result::Complete;
        }
        if (buffered() > MaxLine)
            return Result::Malformed;
        if (!fill())
            return Result::Failed;
    }
}

Input::Result Input::takeInPieces(qint64 count, QByteArray &piece, const BodySink &sink)
{
    constexpr qint64 PieceBytes = 1024 * 1024;
    while (count > 0) {
        const qint64 part = std::min(count, PieceBytes);
        // The same array is reused for every piece, so the sink sees at most 1 MiB at a time and
        // must copy what it keeps.
        piece.truncate(0);
        if (const Result read = take(part, piece); read != Result::Complete)
            return read;
        sink(piece);
        count -= part;
    }
    return Result::Complete;
}

Input::Result Input::readChunked(qint64 limit, QByteArray &piece, const BodySink &sink)
{
    QByteArray line;
    qint64 total = 0;
    for (;;) {
        if (const Result read = readLine(line); read != Result::Complete)
            return read;
        const qsizetype extension = line.indexOf(';');
        const QByteArray size = trimmed(extension < 0 ? QByteArrayView(line) : QByteArrayView(line).first(extension))
                                    .toByteArray();
        bool ok = false;
        // At most 15 hexadecimal digits keep each size below 2^60.
        const qint64 count = size.size() <= 15 ? size.toLongLong(&ok, 16) : -1;
        if (!ok || count < 0 || size.startsWith('+') || size.startsWith('-'))
            return Result::Malformed;
        if (count == 0)
            break;
        // The limit counts chunk data only; sizes, extensions and line ends are not counted.
        if (total + count > limit)
            return Result::TooLarge;
        total += count;
        // Without a sink, chunks are appended to piece, which then holds the whole body.
        if (const Result read = sink ? takeInPieces(count, piece, sink) : take(count, piece); read != Result::Complete)
            return read;
        if (const Result read = readLine(line); read != Result::Complete)
            return read;
        // Each chunk's data must be followed at once by an empty line.
        if (!line.isEmpty())
            return Result::Malformed;
    }
    // The trailer fields, up to an empty line, are not used.
    for (qint64 trailerBytes = 0;;) {
        if (const Result read = readLine(line); read != Result::Complete)
            return read;
        if (line.isEmpty())
            return Result::Complete;
        trailerBytes += line.size();
        // Trailer bytes are checked against the same limit, counted apart from the body.
        if (trailerBytes > limit)
            return Result::TooLarge;
    }
}

Input::Result Input::readBody(const Framing &framing, qint64 limit, QByteArray &body)
{
    switch (framing.kind) {
    case Framing::Kind::Empty:
        return Result::Complete;
    case Framing::Kind::Length:
        // Checked before any byte is read, so a body that is too large stays unread on the
        // connection.
        if (framing.length > limit)
            return Result::TooLarge;
        return take(framing.length, body);
    case Framing::Kind::Chunked:
        // The limit is reduced by what body already holds, since chunks are appended to it.
        return readChunked(limit - body.size(), body, {});
    case Framing::Kind::UntilClose:
        for (;;) {
            if (const Result read = take(buffered(), body); read != Result::Complete)
                return read;
            // Checked after each receive, so body may pass the limit by up to one receive before
            // TooLarge.
            if (body.size() > limit)
                return Result::TooLarge;
            if (!fill())
                return m_failed ? Result::Failed : Result::Complete;
        }
    }
    return Result::Malformed;
}

Input::Result Input::streamBody(const Framing &framing, const BodySink &sink)
{
    QByteArray piece;
    switch (framing.kind) {
    case Framing::Kind::Empty:
        return Result::Complete;
    case Framing::Kind::Length:
        return takeInPieces(framing.length, piece, sink);
    case Framing::Kind::Chunked:
        return readChunked(std::numeric_limits<qint64>::max(), piece, sink);
    case Framing::Kind::UntilClose:
        for (;;) {
            if (buffered() > 0) {
                // The view points into m_buffer and holds only until the next fill; m_next moves
                // first, so these bytes count as read even if the sink throws.
                const QByteArrayView bytes(m_buffer.constData() + m_next, buffered());
                m_next = m_buffer.size();
                sink(bytes);
            }
            if (!fill())
                return m_failed ? Result::Failed : Result::Complete;
        }
    }
    return Result::Malformed;
}

Input::Result Input::skipBody(const Framing &framing)
{
    // Only declared lengths can be skipped; a chunked or until-close body is Malformed here.
    if (framing.kind != Framing::Kind::Length)
        return framing.kind == Framing::Kind::Empty ? Result::Complete : Result::Malformed;
    constexpr qint64 PieceBytes = 64 * 1024;
    QByteArray piece;
    for (qint64 left = framing.length; left > 0;) {
        const qint64 part = std::min(left, PieceBytes);
        piece.truncate(0);
        if (const Result read = take(part, piece); read != Result::Complete)
            return read;
        left -= part;
    }
    return Result::Complete;
}

QByteArray responseHead(int status, QByteArrayView contentType, qint64 contentLength,
                        const std::vector<std::pair<QByteArray, QByteArray>> &fields)
{
    // Content-Length is written for every status, 0 included.
    return composeHead(
        status, contentType,
        [contentLength](QByteArray &head) {
            head.append("Content-Length: ");
            appendNumber(head, contentLength);
            head.append("\r\n");
        },
        fields);
}

QByteArray streamedResponseHead(int status, QByteArrayView contentType, bool chunked,
                                const std::vector<std::pair<QByteArray, QByteArray>> &fields)
{
    return composeHead(
        status, contentType,
        [chunked](QByteArray &head) {
            // Without chunks no framing field goes out, so the body ends when the connection
            // closes.
            if (chunked)
                head.append("Transfer-Encoding: chunked\r\n");
        },
        fields);
}

QByteArray chunkHeader(qint64 size)
{
    QByteArray header;
    // Size 300 gives "12c\r\n".
    appendNumber(header, size, 16);
    header.append("\r\n");
    return header;
}

} // namespace HttpMessage
