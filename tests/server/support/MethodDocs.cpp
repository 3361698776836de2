#include "tests/server/support/MethodDocs.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// The cells of each row of the first table under the heading, the header and its rule left out.
QList<QStringList> TableRows(const QString &document, const QString &heading)
{
    QFile file(QStringLiteral(DRAVENOR_DOCS_DIR "/") + document);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read docs/" + document).toStdString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        throw std::runtime_error(("docs/" + document + " has no heading " + heading).toStdString());
    QList<QStringList> rows;
    bool inTable = false;
    for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('#')); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        const bool header = !inTable;
        inTable = true;
        if (header || line.startsWith(QLatin1String("|---")))
            continue;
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
        method.name = Quoted(cells.at(0)).value(0);
        if (cells.at(1) != QLatin1String("none"))
            method.arguments = cells.at(1).split(QStringLiteral(", "));
        method.needs = cells.at(3);
        method.batch = cells.at(4) == QLatin1String("yes");
        methods.append(method);
    }
    return methods;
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

bool StatesNeed(const QString &cell, const QString &description)
{
    static const QRegularExpression clauseEnd(QStringLiteral("[;:]"));
    return cell.section(clauseEnd, 0, 0).trimmed() == description;
}
