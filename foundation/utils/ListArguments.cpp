/*
 * Packs a list of string lists into one text and back. Joining percent-encodes each field, which
 * turns ';' and ':' into escapes, so splitting on the raw separators and then decoding restores
 * the fields.
 */
#include "foundation/utils/ListArguments.h"

#include <QUrl>

namespace {

constexpr QChar ItemSeparator = u';';
constexpr QChar FieldSeparator = u':';

} // namespace

QString JoinListArgument(const QList<QStringList> &items)
{
    QStringList joined;
    joined.reserve(items.size());
    for (const QStringList &item : items) {
        QStringList fields;
        fields.reserve(item.size());
        for (const QString &field : item)
            fields.append(QString::fromLatin1(QUrl::toPercentEncoding(field)));
        joined.append(fields.join(FieldSeparator));
    }
    return joined.join(ItemSeparator);
}

qsizetype ListArgumentCount(const QString &text)
{
    // Counting separators is exact because encoded fields hold none: "a:b;c" has two items.
    return text.isEmpty() ? 0 : text.count(ItemSeparator) + 1;
}

QList<QStringList> SplitListArgument(const QString &text)
{
    QList<QStringList> items;
    if (text.isEmpty())
        return items;
    for (const QString &item : text.split(ItemSeparator)) {
        QStringList fields = item.split(FieldSeparator);
        for (QString &field : fields)
            field = QUrl::fromPercentEncoding(field.toUtf8());
        items.append(fields);
    }
    return items;
}
