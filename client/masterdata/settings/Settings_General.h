#pragma once

#include "client/core/ScreenBase.h"

#include <functional>

class QComboBox;
class Tx11CheckBox;
class Tx11Edit;
class Tx11EditButton;
class Tx11PageControl;
class Tx11SpeedButton;

// The dialogs through which the screen asks for a picture file and a folder; an empty answer is
// a cancel. Tests put their own answers in place.
struct GeneralSettingsDialogs {
    std::function<QString(QWidget *parent, const QString &file)> choosePicture;
    std::function<QString(QWidget *parent, const QString &title, const QString &folder)> chooseFolder;
};
GeneralSettingsDialogs &SettingsGeneralDialogs();

// The general settings (screen key Settings_General): the main window's background picture, the
// label and default printers, the photos folder, the time format and the early-delivery rule.
// Ok saves them for the logged-in user (the background, photos folder and printers are the
// user's own) and applies the background; Cancel keeps what was stored.
class TSettingsGeneral : public TScreenForm
{
    Q_OBJECT

public:
    explicit TSettingsGeneral(QWidget *parent = nullptr);

    Tx11PageControl *PageControl1;
    Tx11EditButton *DesktopBackground;
    QComboBox *cbBarCodePrinter;
    QComboBox *cbDefaultPrinter;
    Tx11Edit *PhotosPath;
    Tx11SpeedButton *btnPhotoPath;
    Tx11Edit *xEarlyDaysCount;
    Tx11Edit *xEarlyCostPerDay;
    Tx11CheckBox *TimeAM_PM;
    Tx11SpeedButton *btnBarcodeOption;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;

protected:
    void FormBeforeOpen() override;

private:
    void ChoosePicture();
    void ChoosePhotosPath();
    void Save();
};

// Opens the general settings when the user may open them, or brings the open window forward.
void OpenGeneralSettings();

// Shows the picture of SetupData's DesktopBackground as the background of the main window's
// screens area; a file that no longer exists gives way to the default picture (and SetupData
// then names the default). Without a main window there is nothing to paint.
void ApplyDesktopBackground();
