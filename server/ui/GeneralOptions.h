#pragma once

#include "server/maintenance/ScheduledBackup.h"

#include <QDialog>

class Tx11BitBtn;
class Tx11CheckBox;
class Tx11Edit;
class Tx11EditButton;
class Tx11Form;
class Tx11Panel;

// The server's options window with its one page, the backup options. OK saves them to the
// Settings table at once; the date of the last backup stays, so a change never causes a second
// backup that day.
class TBackupOptions : public QDialog
{
    Q_OBJECT
public:
    TBackupOptions(const ServerSettingsAccess &settings, QWidget *parent = nullptr);

    Tx11Form *Fx = nullptr;
    Tx11CheckBox *DoBackup = nullptr;
    Tx11Panel *PathPanel = nullptr;
    Tx11EditButton *BackupPath = nullptr;
    Tx11Edit *BackupCount = nullptr;
    Tx11BitBtn *btnOk = nullptr;
    Tx11BitBtn *btnCancel = nullptr;

private:
    void FxBeforeOpen();
    void BackupPath_OnButtonClick();
    void Button_Click(Tx11BitBtn *sender);

    ServerSettingsAccess m_settings;
};

// Opens the options window modally from the tray menu. settings are the server's
// LoadServerSettings and SaveServerSettings.
void OpenBackupOptions(const ServerSettingsAccess &settings);

// Lets the user choose a backup folder in the folder dialog, starting at the one given: the
// chosen folder with a trailing "/", or the one given when the dialog is cancelled.
QString ChooseBackupFolder(QWidget *parent, const QString &current);
