#include "tests/server/support/DamagedDatabase.h"

#include "platform/db/Connection.h"

#include <QFile>

#include <stdexcept>

void DamageAnIndexPage(const QString &databaseFile)
{
    qint64 offset = 0;
    {
        db::Connection database(databaseFile);
        const qint64 page =
            database.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'Orders_Key_6'")).toLongLong();
        offset = (page - 1) * database.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile file(databaseFile);
    char type = 0;
    if (offset <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(offset) || !file.getChar(&type))
        throw std::runtime_error("the index page cannot be read");
    // A leaf page of an index (10) becomes a page of no known type (8).
    if (type != 10 || !file.seek(offset) || !file.putChar(char(type ^ 2)))
        throw std::runtime_error("the index page is not an empty index's leaf, or cannot be written");
}
