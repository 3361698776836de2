// TArchiveNew (Archive_New): the database set-up window that creates or chooses the server's SQLite file.
#pragma once

#include <QDialog>

class QComboBox;
class TDM;
class Tx11CheckBox;
class Tx11Edit;
class Tx11EditButton;
class Tx11Form;
class Tx11PageControl;

// The database set-up window: creates a new database in the data folder, with its first group,
// administrator and settings, or takes an existing database file of that folder. Either way it
// names the file in the ini file's section "Connection", leaves dm.Conn open on it and ends
// with OK; Cancel writes nothing.
class TArchiveNew : public QDialog
{
    Q_OBJECT

public:
    explicit TArchiveNew(TDM &dm, QWidget *parent = nullptr);

    void Button_Click(QObject *sender);
    void cbExistedDBClick();
    void xdbPath_OnButtonClick();

private:
    void FxBeforeOpen();
    void CreateNewDatabase();
    void UseExistingDatabase();
    void FillDatabaseList();
    // The data folder as an absolute path (a relative one is taken from the program's folder);
    // a blank one is refused with its message.
    QString DataFolderPath() const;

    TDM &m_dm;
    Tx11Form *Fx;
    Tx11Edit *HostName;
    Tx11EditButton *xdbPath;
    Tx11PageControl *Pages;
    Tx11Edit *ArchiveName;
    Tx11Edit *AdminGroup;
    Tx11Edit *UserName;
    Tx11Edit *Password1;
    Tx11Edit *Password2;
    Tx11CheckBox *cbExistedDB;
    QComboBox *ExistingSQLDbName;
};

// The ports could not be opened: the information box, then the error box with the
// transport's own text.
void ShowBindError(const QString &errorText);
