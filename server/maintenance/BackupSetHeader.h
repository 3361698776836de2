#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a monthly backup file says of each of its sets (the layout: docs/backup-sets.md).

enum class BackupSetType : quint32 {
    Full = 1,
    Differential = 5,
};

struct BackupSetHeader {
    int position = 0; // 1 for the file's first set
    BackupSetType type = BackupSetType::Full;
    QDateTime finishDate;
    QString databaseName;
    quint32 databaseId = 0;
    int basePosition = 0; // a differential set's full set; 0 for a full set
    quint32 pageSize = 0;
    quint32 pageCount = 0;   // pages of the database at the set's moment
    quint32 storedPages = 0; // pages the payload holds
    qint64 payloadOffset = 0;
    qint64 payloadSize = 0;  // the stored pages and their manifest
    QByteArray manifestHash; // BLAKE2b-256 of the manifest
};

// A set of a file that cannot be restored, by its position, and why (English).
struct BackupSetFault {
    int position = 0;
    QString text;

    bool operator==(const BackupSetFault &) const = default;
};
