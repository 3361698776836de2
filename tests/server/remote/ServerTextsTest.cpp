#include "server/schema/TriggerTexts.h"
#include "tests/layering/TreeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Every text the server sends a user is in both languages, joined by InBothLanguages. The server's
// sources are read as text: each English sentence written in them must have its Arabic twin
// beside it, be joined in the one form and in the one order, so that a refusal added in English
// alone fails here, wherever it is thrown. The server's own windows and console (its operator
// reads them at the server, in its language) and its logs are not sent.
namespace {

const fs::path SourceRoot = DRAVENOR_SOURCE_DIR;

bool IsArabic(const std::string &text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead >= 0xD8 && lead <= 0xDB && (next & 0xC0) == 0x80)
            return true;
    }
    return false;
}

// Two words of letters in a row, outside identifiers and placeholders: "is not", "Invalid Qty".
bool IsEnglishText(const std::string &text)
{
    static const std::regex words(R"((^|[^\w%])[A-Za-z]{2,}('[a-z]+)? [A-Za-z]{2,}($|[^\w]))");
    return !IsArabic(text) && std::regex_search(text, words);
}

// SQL, whole or in pieces: it names tables and columns, it says nothing to a user.
bool IsSql(const std::string &text)
{
    static const std::regex start(
        R"(^[\s(]*(select|insert|update|delete|create|drop|with|pragma|alter|replace|where|from|and|or|order|group|join|set|values|union|case|when|begin|commit|rollback|savepoint|release|not|in|as|into)\b)",
        std::regex::icase);
    static const std::regex parts(
        R"(\b(FROM|WHERE|COLLATE|IS NULL|IS NOT NULL|CASE WHEN|THEN|ORDER BY|GROUP BY|ON CONFLICT|DO UPDATE|COALESCE|CAST)\b|\b(inner|left|outer) join\b|\?\d|\?[,)])");
    return std::regex_search(text, start) || std::regex_search(text, parts);
}

// Calls whose texts are not sent to a user: logs, the engine's own words and the protocol
// decoders' details (each given its Arabic text where it is thrown: DbError::fromEngine, the
// decoders' fail), programming errors, and the names of settings.
const std::set<std::string> &NotSent()
{
    static const std::set<std::string> calls = {
        "WriteLogLine",   "ServerLogLine",
        "WriteTraceLine", "log",
        "qWarning",       "qInfo",
        "qDebug",         "qCritical",
        "logic_error",    "runtime_error",
        "out_of_range",   "invalid_argument",
        "static_assert",  "sqlite3_result_error",
        "fromEngine",     "fail",
        "SaveSetting",    "LookUpSetting",
        "ReadSetting",
    };
    return calls;
}

// Calls that only carry a text on to the one around them.
bool IsCarrier(const std::string &name)
{
    static const std::set<std::string> carriers = {"QStringLiteral", "QLatin1String", "QString",          "fromUtf8",
                                                   "fromLatin1",     "arg",           "QByteArrayLiteral"};
    return carriers.contains(name);
}

// The texts that look like sentences and say nothing to a user, each with why.
struct KnownText {
    const char *file;
    const char *text;
    const char *why;
};
const KnownText KnownTexts[] = {
    {"platform/core/Errors.h", "Operation aborted", "the silent abort's text, which no box shows"},
    {"platform/remote/RemoteValue.cpp", "an integer", "a kind's name; RemoteKindNameArabic names it in Arabic"},
    {"platform/remote/HttpConnectionEnd.cpp", "HTTP/1.1 503 Service Unavailable", "the status line of HTTP"},
    {"platform/remote/HttpMessage.cpp", "Bad Request", "the reason phrase of an HTTP status"},
    {"platform/remote/HttpMessage.cpp", "Not Found", "the reason phrase of an HTTP status"},
    {"platform/remote/HttpMessage.cpp", "Payload Too Large", "the reason phrase of an HTTP status"},
    {"platform/remote/HttpMessage.cpp", "Too Many Requests", "the reason phrase of an HTTP status"},
    {"platform/remote/HttpMessage.cpp", "Service Unavailable", "the reason phrase of an HTTP status"},
    {"platform/remote/HttpMessage.cpp", "Internal Server Error", "the reason phrase of an HTTP status"},
    {"platform/remote/RemoteMessage.cpp", "an error", "the part of a message that a decoder's fault names"},
    {"platform/remote/RemoteMessage.cpp", "a progress message", "the part of a message that a decoder's fault names"},
    {"platform/remote/RemoteMessage.cpp", "a data message", "the part of a message that a decoder's fault names"},
    {"server/data/ConnectionIni.h", "Data source", "a key of the server's ini file, which no client reads"},
    {"server/security/MethodNeed.cpp", "no login", "a need's name in the docs' table of methods"},
    {"server/security/MethodNeed.cpp", "own rule", "a need's name in the docs' table of methods"},
    {"server/security/UserSecurity.cpp", "Login ", "the user log's record of a login, kept as written"},
    {"server/security/UserSecurity.cpp", "Failed login ", "the user log's record of a login, kept as written"},
};

struct Literal {
    std::string text;
    int line = 0;
    int statement = 0;
    // The calls around it, the nearest last, with the argument it stands in.
    std::vector<std::pair<std::string, int>> calls;
    bool lineBreak = false; // a "\n" or '\n' of its own
};

std::vector<Literal> LiteralsOf(const std::string &source)
{
    std::vector<Literal> literals;
    struct Open {
        std::string name;
        int argument = 0;
    };
    std::vector<Open> open;
    std::string lastIdentifier;
    bool identifierLast = false;
    int line = 1;
    int statement = 0;
    const size_t n = source.size();
    const auto addLiteral = [&](std::string text, bool lineBreak) {
        Literal literal{std::move(text), line, statement, {}, lineBreak};
        for (const Open &o : open)
            literal.calls.emplace_back(o.name, o.argument);
        literals.push_back(std::move(literal));
    };
    for (size_t i = 0; i < n;) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            i = i == std::string::npos ? n : i;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(source.find("*/", i + 2), n);
            line += int(std::count(source.begin() + long(i), source.begin() + long(end), '\n'));
            i = end + 2;
            continue;
        }
        if (c == 'R' && i + 1 < n && source[i + 1] == '"' && !identifierLast) {
            const size_t open = source.find('(', i + 2);
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open);
            const std::string text = source.substr(open + 1, end - open - 1);
            addLiteral(text, false);
            line += int(std::count(text.begin(), text.end(), '\n'));
            i = end + close.size();
            identifierLast = false;
            continue;
        }
        if (c == '"') {
            size_t j = i + 1;
            while (j < n && source[j] != '"')
                j += source[j] == '\\' ? 2 : 1;
            const std::string text = source.substr(i + 1, j - i - 1);
            addLiteral(text, text == "\\n" || text.ends_with("\\n"));
            i = j + 1;
            identifierLast = false;
            continue;
        }
        if (c == '\'') {
            if (i > 0 && i + 1 < n && std::isdigit(static_cast<unsigned char>(source[i - 1]))
                && std::isxdigit(static_cast<unsigned char>(source[i + 1]))) { // 1'000'000
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < n && source[j] != '\'')
                j += source[j] == '\\' ? 2 : 1;
            if (source.substr(i + 1, j - i - 1) == "\\n")
                addLiteral({}, true);
            i = j + 1;
            identifierLast = false;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_'))
                ++j;
            lastIdentifier = source.substr(i, j - i);
            identifierLast = true;
            i = j;
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            open.push_back({c == '(' && identifierLast ? lastIdentifier : std::string(1, c), 0});
            if (c == '{')
                ++statement;
        } else if (c == ')' || c == '}' || c == ']') {
            if (!open.empty())
                open.pop_back();
            if (c == '}')
                ++statement;
        } else if (c == ',' && !open.empty()) {
            ++open.back().argument;
        } else if (c == ';') {
            ++statement;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            identifierLast = false;
        ++i;
    }
    return literals;
}

// The nearest call around the literal that is not a carrier, with the argument it stands in.
std::pair<std::string, int> CallOf(const Literal &literal)
{
    for (auto call = literal.calls.rbegin(); call != literal.calls.rend(); ++call) {
        if (!IsCarrier(call->first))
            return *call;
    }
    return {};
}

bool IsNotSent(const Literal &literal)
{
    return std::any_of(literal.calls.begin(), literal.calls.end(),
                       [](const auto &call) { return NotSent().contains(call.first); });
}

bool IsKnown(const std::string &file, const std::string &text)
{
    return std::any_of(std::begin(KnownTexts), std::end(KnownTexts),
                       [&](const KnownText &known) { return file == known.file && text.starts_with(known.text); });
}

// Whether an English text of the statement has its Arabic twin: an Arabic text in the same
// statement, or a statement right before or after it that holds an Arabic text and no English one
// ("const QString taskE = ...; const QString taskA = ...;").
bool HasTwin(const std::vector<Literal> &literals, int statement)
{
    const auto holds = [&](int which, bool arabic) {
        return std::any_of(literals.begin(), literals.end(), [&](const Literal &literal) {
            return literal.statement == which
                   && (arabic ? IsArabic(literal.text) : IsEnglishText(literal.text) && !IsSql(literal.text));
        });
    };
    if (holds(statement, true))
        return true;
    for (const int next : {statement - 1, statement + 1}) {
        if (holds(next, true) && !holds(next, false))
            return true;
    }
    return false;
}

// What is wrong with the texts of one source, one line per fault.
std::vector<std::string> TextFaults(const std::string &file, const std::string &source, bool server)
{
    std::vector<std::string> faults;
    const std::vector<Literal> literals = LiteralsOf(source);
    const auto fault = [&](const Literal &literal, const std::string &what) {
        faults.push_back(file + ":" + std::to_string(literal.line) + ": " + what + ": \"" + literal.text + "\"");
    };
    for (size_t i = 0; i < literals.size(); ++i) {
        const Literal &literal = literals[i];
        const bool arabic = IsArabic(literal.text);
        const bool english = IsEnglishText(literal.text) && !IsSql(literal.text);
        const auto [call, argument] = CallOf(literal);
        if (arabic && IsEnglishText(literal.text.substr(0, literal.text.find("\\n"))))
            fault(literal, "both languages joined by hand in one literal (InBothLanguages joins them)");
        if ((call == "InBothLanguages" || call == "BiDiText")
            && ((argument == 0 && arabic) || (argument == 1 && english)))
            fault(literal, call + " takes the English text first and the Arabic text second");
        if (!english || IsNotSent(literal) || IsKnown(file, literal.text))
            continue;
        if (server && call == "BiDiText")
            fault(literal, "BiDiText on the server chooses English: the server says a text in both languages");
        // A line break between this text and an Arabic one of the same statement joins them by hand.
        bool broken = literal.lineBreak;
        for (size_t j = i + 1; j < literals.size() && literals[j].statement == literal.statement; ++j) {
            if (broken && IsArabic(literals[j].text)) {
                fault(literal, "joined with its Arabic line by hand (InBothLanguages joins them)");
                break;
            }
            broken = broken || literals[j].lineBreak;
        }
        if (!HasTwin(literals, literal.statement))
            fault(literal, "an English text without its Arabic twin beside it");
    }
    return faults;
}

// The sources of the server and of the platform's parts that it runs: what their texts say goes
// to a client. The operator's windows, the start and the maintenance speak at the server.
bool SendsTexts(const std::string &file)
{
    if (!IsHandWrittenSource(file))
        return false;
    static const std::vector<std::string> atTheServer =
        {"server/ui/", "server/startup/", "server/maintenance/", "server/DravenorSvr.cpp",
         // the database set-up, which the operator runs from the server's windows or console
         "server/schema/DatabaseSchema.cpp"};
    if (file.starts_with("server/"))
        return std::none_of(atTheServer.begin(), atTheServer.end(),
                            [&](const std::string &folder) { return file.starts_with(folder); });
    if (file.starts_with("platform/db/") || file.starts_with("platform/core/"))
        return true;
    static const std::set<std::string> served = {"platform/remote/HttpServerTransport.cpp",
                                                 "platform/remote/RemoteHttpServer.cpp",
                                                 "platform/remote/HttpCallHandler.cpp",
                                                 "platform/remote/HttpConnectionEnd.cpp",
                                                 "platform/remote/HttpFramesAnswer.cpp",
                                                 "platform/remote/HttpSessions.cpp",
                                                 "platform/remote/ConnectionAdmission.cpp",
                                                 "platform/remote/TcpServerTransport.cpp",
                                                 "platform/remote/RemoteDispatcher.cpp",
                                                 "platform/remote/RemoteServer.cpp",
                                                 "platform/remote/RemoteSession.cpp",
                                                 "platform/remote/UserBytesInFlight.cpp",
                                                 "platform/remote/RemoteMemory.cpp",
                                                 "platform/remote/RemoteValue.cpp",
                                                 "platform/remote/RemoteMessage.cpp",
                                                 "platform/remote/RemoteFrame.cpp",
                                                 "platform/remote/WireJson.cpp",
                                                 "platform/remote/HttpMessage.cpp"};
    return served.contains(file);
}

std::string Listing(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

TEST(ServerTexts, EveryTextTheServerSendsHasItsArabicLineJoinedInTheOneForm)
{
    std::vector<std::string> faults;
    int sources = 0;
    for (const std::string &file : ListTreeFiles(SourceRoot, {"server", "platform"})) {
        if (!SendsTexts(file))
            continue;
        ++sources;
        const auto text = ReadTextFile(SourceRoot / file);
        ASSERT_TRUE(text) << file;
        const std::vector<std::string> found = TextFaults(file, *text, file.starts_with("server/"));
        faults.insert(faults.end(), found.begin(), found.end());
    }
    EXPECT_GT(sources, 60);
    EXPECT_TRUE(faults.empty()) << Listing(faults);
}

// SQL cannot call InBothLanguages: the refusals that the schema's triggers raise in English find
// their Arabic twins in TriggerTextTwins, by which the server sends them in both languages.
TEST(ServerTexts, EveryTriggerRefusalHasItsArabicTwin)
{
    static const std::regex raise(R"(RAISE\s*\(\s*ABORT\s*,\s*'((?:[^']|'')*)')", std::regex::icase);
    std::vector<std::string> missing;
    int raised = 0;
    for (const std::string &file : ListTreeFiles(SourceRoot, {"server"})) {
        if (!file.ends_with(".sql"))
            continue;
        const auto text = ReadTextFile(SourceRoot / file);
        ASSERT_TRUE(text) << file;
        for (auto match = std::sregex_iterator(text->begin(), text->end(), raise); match != std::sregex_iterator();
             ++match) {
            ++raised;
            const QString refusal =
                QString::fromStdString((*match)[1].str()).replace(QStringLiteral("''"), QStringLiteral("'"));
            const QString twin = TriggerTextTwins().value(refusal);
            if (twin.isEmpty() || !IsArabic(twin.toStdString()))
                missing.push_back(file + ": " + refusal.toStdString());
        }
    }
    EXPECT_GT(raised, 20);
    EXPECT_TRUE(missing.empty()) << Listing(missing);
}

TEST(ServerTexts, TheScanFindsEachWayOfSayingATextInOneLanguage)
{
    const struct {
        const char *source;
        size_t faults;
        const char *why;
    } cases[] = {
        {R"c(throw AppError(QStringLiteral("The pay method %1 is not valid for this voucher.").arg(m));)c", 1,
         "a refusal in English alone"},
        {R"c(throw AppError(InBothLanguages(QStringLiteral("Invalid Qty."), QStringLiteral("الكمية غير صحيحة."))); )c",
         0, "both languages by the helper"},
        {R"c(throw AppError(InBothLanguages(QStringLiteral("الكمية غير صحيحة."), QStringLiteral("Invalid Qty.")));)c",
         2, "the helper's languages swapped"},
        {R"c(return QStringLiteral("No permission to %1: no screen of the system does it.\n"
                                   "لا توجد صلاحية %2: لا تقوم بذلك أي شاشة في النظام.");)c",
         1, "joined by hand in adjacent literals"},
        {R"c(return QStringLiteral("Order %1 has no voucher %2.\nلا يوجد للطلب %1 سند رقم %2.");)c", 1,
         "joined by hand in one literal"},
        {R"c(return english + QStringLiteral("Too many failed logins from here.") + QLatin1Char('\n')
                 + QStringLiteral("محاولات دخول فاشلة كثيرة.");)c",
         1, "joined by hand with a line break"},
        {R"c(throw AppError(BiDiText(QStringLiteral("Invalid Qty."), QStringLiteral("الكمية غير صحيحة."))); )c", 1,
         "a choice of language on the server"},
        {R"c(WriteLogLine(QStringLiteral("Refused to user %1: %2").arg(user, text));)c", 0, "a log line"},
        {R"c(db::Statement rows(connection, QStringLiteral("SELECT Voucher_date, Center_id FROM Vouchers WHERE Order_id = ?1"));)c",
         0, "SQL"},
        {R"c(const QString taskE = QStringLiteral("record status %1 in the history of order %2");
             const QString taskA = QStringLiteral("لتسجيل الحالة %1 في تاريخ الطلب %2");)c",
         0, "twins on neighbouring lines"},
        {R"c(throw AppError(InBothLanguages(QStringLiteral("Invalid Qty."), QStringLiteral("الكمية غير صحيحة.")));
             throw AppError(QStringLiteral("The voucher %1 has no user."));
             throw AppError(InBothLanguages(QStringLiteral("Invalid date."), QStringLiteral("التاريخ غير صحيح.")));)c",
         1, "a text in English alone between texts in both languages"},
        {R"c(constexpr auto big = 1'000'000; throw AppError(QStringLiteral("Money amount out of range."));)c", 1,
         "a digit separator does not hide the text after it"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextFaults("server/remote/Sample.cpp", c.source, true).size(), c.faults)
            << c.why << "\n"
            << Listing(TextFaults("server/remote/Sample.cpp", c.source, true));
}

} // namespace
