#pragma once

#include "platform/core/Errors.h"

// The failures of the backup files, thrown by the key, the page copy and the sets alike.

// A backup file that is unreadable, damaged or not a backup file at all.
class BackupFileError : public AppError
{
public:
    using AppError::AppError;
};

// An existing backup file that cannot take a new set: another database's, or no readable
// backup file at all.
class UnusableBackupFileError : public BackupFileError
{
public:
    using BackupFileError::BackupFileError;
};

// A backup file whose sets the server's backup key does not verify: changed after it was written,
// written with another key, or written before sets were authenticated.
class UnverifiedBackupError : public UnusableBackupFileError
{
public:
    using UnusableBackupFileError::UnusableBackupFileError;
};

// A backup file written for another database than the one at hand.
class ForeignBackupError : public UnusableBackupFileError
{
public:
    using UnusableBackupFileError::UnusableBackupFileError;
};

// The live database fails its check (DatabaseCheck.h) at the set's moment: it is damaged, and no set of
// it is written.
class DatabaseCheckError : public BackupFileError
{
public:
    DatabaseCheckError(const QString &findings, qint64 checkMilliseconds)
        : BackupFileError(QStringLiteral("The database fails its check: ") + findings), m_findings(findings),
          m_checkMilliseconds(checkMilliseconds)
    {}
    // What the check found, its first lines joined by "; ".
    const QString &findings() const { return m_findings; }
    // How long the check took.
    qint64 checkMilliseconds() const { return m_checkMilliseconds; }

private:
    QString m_findings;
    qint64 m_checkMilliseconds = 0;
};
