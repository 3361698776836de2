#pragma once

#include "server/maintenance/BackupKey.h"

// The backup key of the backup-set fuzz target and of its seeds.
inline BackupKey FuzzBackupKey()
{
    return BackupKey(QByteArray(BackupKey::Size, 'k'));
}
