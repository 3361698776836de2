/*
 * Reads tables from Markdown files in the docs folder and turns their rows into records that tests
 * compare with the server. TableRows finds the first table after a heading line, within that
 * heading's section, and yields the table's body rows as trimmed cells. It throws
 * std::runtime_error when the file or the heading is missing, and each public reader throws the
 * same error on a row with the wrong number of cells. Quoted picks the backtick-quoted names out
 * of a cell.
 */
#include "tests/server/support/MethodDocs.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// The cells of each row of the first table under the heading (the first whose header's first
// cell is firstHeader, when given), the header and its rule left out.
QList<QStringList> TableRows(const QString &document, const QString &heading, const QString &firstHeader = {})
{
    // A folder fixed at build time by a compile definition.
    QFile file(QStringLiteral(DRAVENOR_DOCS_DIR "/") + document);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read docs/" + document).toStdString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // heading must equal a whole line exactly, hashes included, with no trailing spaces.
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        throw std::runtime_error(("docs/" + document + " has no heading " + heading).toStdString());
    QList<QStringList> rows;
    bool inTable = false;
    // Stops at the next line that starts with '#', so a table under a later heading is never
    // taken.
    for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('#')); ++i) {
        const QString line = lines.at(i).trimmed();
        // Lines without a leading bar are skipped before the table starts and end it once it has
        // started.
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        // A table whose header has a first cell other than firstHeader is skipped whole by moving
        // past its '|' lines. section(…, 1, 1) is the text between the first and second bars.
        if (!inTable && !firstHeader.isEmpty()
            && line.section(QLatin1Char('|'), 1, 1).trimmed() != firstHeader) {
            while (i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith(QLatin1Char('|')))
                ++i;
            continue;
        }
        // The first '|' line of the chosen table is its header, and it is dropped.
        const bool header = !inTable;
        inTable = true;
        if (header || line.startsWith(QLatin1String("|---")))
            continue;
        // Drops the outer bars before splitting: "| a | b |" gives " a " and " b ", which are then
        // trimmed.
        QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
        for (QString &cell : cells)
            cell = cell.trimmed();
        rows.append(cells);
    }
    return rows;
}

QStringList Quoted(const QString &cell)
{
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    // "`A.B` or `C`" gives A.B and C.
    for (const QRegularExpressionMatch &match : quoted.globalMatch(cell))
        names << match.captured(1);
    return names;
}

} // namespace

QList<DocumentedMethod> RemoteProtocolMethods()
{
    QList<DocumentedMethod> methods;
    for (const QStringList &cells : TableRows(QStringLiteral("remote-protocol.md"), QStringLiteral("## Methods"))) {
        if (cells.size() != 5)
            throw std::runtime_error(("a row of five cells expected: " + cells.join('|')).toStdString());
        DocumentedMethod method;
        // value(0) gives an empty name when the cell has no backticks.
        method.name = Quoted(cells.at(0)).value(0);
        // Arguments are split on comma and space: "a, b" gives a and b.
        if (cells.at(1) != QLatin1String("none"))
            method.arguments = cells.at(1).split(QStringLiteral(", "));
        method.needs = cells.at(3);
        method.batch = cells.at(4) == QLatin1String("yes");
        methods.append(method);
    }
    return methods;
}

WireForm DocumentedForm(const QString &argument)
{
    // The first mark after a '(' wins. \b lets "(P..." match P, because '.' ends the word, but
    // "(Px" does not match. For "(UL)" the L alternative fails on U and UL matches.
    static const QRegularExpression marked(QStringLiteral("\\((L|UL|P|Boolean|money|bytes)\\b"));
    const QString mark = marked.match(argument).captured(1);
    static const QHash<QString, WireForm> forms{{QStringLiteral("L"), WireForm::L},
                                                {QStringLiteral("UL"), WireForm::UL},
                                                {QStringLiteral("P"), WireForm::P},
                                                {QStringLiteral("Boolean"), WireForm::Boolean},
                                                {QStringLiteral("money"), WireForm::Money},
                                                {QStringLiteral("bytes"), WireForm::Bytes}};
    // No mark gives Integer.
    return forms.value(mark, WireForm::Integer);
}

QList<DocumentedRule> SecurityMethodRules()
{
    QList<DocumentedRule> rules;
    for (const QStringList &cells : TableRows(QStringLiteral("security.md"), QStringLiteral("### Per method"))) {
        if (cells.size() != 2)
            throw std::runtime_error(("a row of two cells expected: " + cells.join('|')).toStdString());
        rules.append({Quoted(cells.at(0)), cells.at(1)});
    }
    return rules;
}

QList<DocumentedTableWriters> SecurityTableWriters()
{
    // Empty, "refused", "none" or the administration rights give no screens, and "every user…"
    // gives "*". Any other cell gives the names before its first ';', split on comma and space:
    // "A, B; note" gives A and B.
    const auto screens = [](const QString &cell) {
        if (cell.isEmpty() || cell == QLatin1String("refused") || cell == QLatin1String("none")
            || cell.startsWith(QLatin1String("the administration rights")))
            return QStringList();
        if (cell.startsWith(QLatin1String("every user")))
            return QStringList{QStringLiteral("*")};
        return cell.section(QLatin1Char(';'), 0, 0).split(QStringLiteral(", "));
    };
    QList<DocumentedTableWriters> rows;
    for (const QStringList &cells : TableRows(QStringLiteral("security.md"),
                                              QStringLiteral("### Per table: what a client statement may write"),
                                              QStringLiteral("Table"))) {
        if (cells.size() != 4)
            throw std::runtime_error(("a row of four cells expected: " + cells.join('|')).toStdString());
        QStringList tables;
        // "Orders: A, B" keeps "A, B"; a cell without ": " is taken whole.
        const QString named = cells.at(0).contains(QStringLiteral(": ")) ? cells.at(0).section(QStringLiteral(": "), 1)
                                                                           : cells.at(0);
        // Items with a space in them are prose, not table names, and are dropped: "A, B, and
        // others" keeps A and B.
        for (const QString &table : named.split(QStringLiteral(", ")))
            if (!table.contains(QLatin1Char(' ')))
                tables << table;
        // administration is read from the Add cell only.
        rows.append({tables, screens(cells.at(1)), screens(cells.at(2)), screens(cells.at(3)),
                     cells.at(1).startsWith(QLatin1String("the administration rights"))});
    }
    return rows;
}

bool StatesNeed(const QString &cell, const QString &description)
{
    // Only the text before the first ';' or ':' is compared: with description "logged in", "logged
    // in; any user" is true and "logged in as admin" is false.
    static const QRegularExpression clauseEnd(QStringLiteral("[;:]"));
    return cell.section(clauseEnd, 0, 0).trimmed() == description;
}
