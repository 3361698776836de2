#pragma once

#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupSets.h"

#include <QDialog>

#include <functional>

class DataSet;
class DataSource;
class QComboBox;
class Tx11AdoConnection;
class Tx11BitBtn;
class Tx11Edit;
class Tx11EditButton;
class Tx11Form;
class Tx11dbGrid;

// The restore window of the tray menu: lists the sets of one month's backup file and restores
// the database from the chosen one; after a restore the server ends. The backup folder opens as
// the server's own (Settings row 4) and can be changed, so that a new installation restores the
// backups that an earlier server wrote elsewhere; a set of another database than the live one
// is restored only when the user confirms it.
class TRestoreDataBase : public QDialog
{
    Q_OBJECT
public:
    TRestoreDataBase(Tx11AdoConnection &conn, MaySwapDatabase maySwap, std::function<void()> terminate,
                     QWidget *parent = nullptr);

    Tx11Form *Fx = nullptr;
    Tx11EditButton *BackupFolder = nullptr;
    QComboBox *cbMonth = nullptr;
    Tx11Edit *TextYear = nullptr;
    Tx11BitBtn *btnGetBackup = nullptr;
    Tx11dbGrid *G = nullptr;
    Tx11BitBtn *btnOk = nullptr;
    Tx11BitBtn *btnCancel = nullptr;
    DataSet *dsBackupContent = nullptr;
    DataSource *ds = nullptr;

private:
    void FxOpen();
    void Button_Click(Tx11BitBtn *sender);
    void ListBackups();
    void RestoreChosenSet();
    QString MonthFileName() const;

    Tx11AdoConnection &m_conn;
    MaySwapDatabase m_maySwap;
    std::function<void()> m_terminate;
    QString m_listedFile;
    QList<BackupSetHeader> m_listedSets;
};

// Opens the restore window modally from the tray menu, on the server's connection. maySwap
// is the server container's answer whether the database file may be replaced now; terminate
// ends the server after a restore (the application's quit by default).
void OpenRestoreDatabase(Tx11AdoConnection &Conn, const MaySwapDatabase &maySwap,
                         const std::function<void()> &terminate = {});
