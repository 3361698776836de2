/*
 * Builds the backup options dialog and the folder chooser that the restore window also uses. When
 * the form opens, FxBeforeOpen reloads the settings and copies the shared setup record into the
 * check box, the path and the count. Ok copies the record, overwrites those three fields,
 * publishes it and saves the settings; Cancel rejects and writes nothing. OpenBackupOptions runs a
 * new window modally.
 */
#include "server/ui/GeneralOptions.h"

#include "foundation/common/SetupData.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/VirtualKeys.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TBackupOptions::TBackupOptions(const ServerSettingsAccess &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_settings(settings)
{
    setObjectName(QStringLiteral("BackupOptions"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter | FoAutoFree);
    Fx->setCaption_a(QStringLiteral("خيارات النسخ الاحتياطية"));
    Fx->setCaption_e(QStringLiteral("Backup options"));
    // Hooked to the form's before-open event, so the fields are filled from the settings when the
    // window opens rather than at construction.
    Fx->setBeforeOpen([this](QObject *, bool &) { FxBeforeOpen(); });

    Tx11Panel *formCap = DialogCaptionPanel(this, QStringLiteral("خيارات عامة"), QStringLiteral("General Options"), 38);

    auto *pages = new Tx11PageControl(this);
    auto *page = new Tx11TabSheet(pages);
    page->setObjectName(QStringLiteral("BackupPage"));
    page->setCaption_a(QStringLiteral("خيارات النسخ الاحتياطية"));
    page->setCaption_e(QStringLiteral("Backup options"));

    DoBackup = new Tx11CheckBox(page);
    DoBackup->setObjectName(QStringLiteral("DoBackup"));
    DoBackup->setCaption_a(QStringLiteral("عمل نسخة احتياطية"));
    DoBackup->setCaption_e(QStringLiteral("Do Backup"));
    PathPanel = new Tx11Panel(page);
    PathPanel->setObjectName(QStringLiteral("PathPanel"));
    PathPanel->setShowCaption(false);
    BackupPath = new Tx11EditButton(PathPanel);
    BackupPath->setObjectName(QStringLiteral("BackupPath"));
    BackupPath->setFixedSize(0); // as wide as its group lets it be, with its button in sight
    BackupCount = new Tx11Edit(PathPanel);
    BackupCount->setObjectName(QStringLiteral("BackupCount"));
    BackupCount->setDataEntry(DeInteger);
    BackupCount->setFixedSize(1);
    DoBackup->setControl(PathPanel);
    connect(BackupPath, &Tx11EditButton::buttonClicked, this, GuardedSlot([this](Tx11EditButton *) {
                BackupPath_OnButtonClick();
            }));

    auto *fields = new QFormLayout(PathPanel);
    fields->addRow(ControlCaption(PathPanel, QStringLiteral("مسار النسخة الاحتياطية"), QStringLiteral("Backup path"), BackupPath),
                   BackupPath);
    fields->addRow(ControlCaption(PathPanel, QStringLiteral("عدد النسخ الاحتياطية"), QStringLiteral("Backup count"), BackupCount),
                   BackupCount);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(DoBackup);
    pageLayout->addWidget(PathPanel);
    pageLayout->addStretch();
    // The one page is shown from the start: with no active page the window opens blank.
    pages->setActivePage(page);

    btnOk = BilingualButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"),
                            ShortCut(VirtualKey::Return, Qt::NoModifier));
    btnCancel = BilingualButton(this, QStringLiteral("btnCancel"), QStringLiteral("إلغاء"), QStringLiteral("Cancel"),
                                ShortCut(VirtualKey::Escape, Qt::NoModifier));
    // Both buttons go through one guarded slot, which tells them apart by the captured pointer.
    for (Tx11BitBtn *button : {btnOk, btnCancel})
        connect(button, &QPushButton::clicked, this, GuardedSlot([this, button] { Button_Click(button); }));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(formCap);
    layout->addWidget(pages, 1);
    layout->addLayout(DialogButtonRow({btnOk, btnCancel}));
    resize(520, 260);
    Fx->Loaded();
}

void TBackupOptions::FxBeforeOpen()
{
    // The settings are loaded before SetupData is read, so the record copied into the fields is
    // the stored one.
    m_settings.load();
    const std::shared_ptr<const TAppSetupDataRec> setup = SetupData();
    Fx->SetLanguage(QApplication::layoutDirection());
    DoBackup->setChecked(setup->DoBackup);
    BackupPath->setText(setup->BackupPath);
    BackupCount->setText(QString::number(setup->BackupCount));
}

void TBackupOptions::BackupPath_OnButtonClick()
{
    BackupPath->setText(ChooseBackupFolder(this, BackupPath->text()));
}

void TBackupOptions::Button_Click(Tx11BitBtn *sender)
{
    // The buttons end the window themselves, so that the hot keys save as a click does.
    if (sender != btnOk) {
        reject();
        return;
    }
    // The whole record is copied first, so the fields this window does not show keep their values
    // when it is published.
    TAppSetupDataRec setup = *SetupData();
    setup.DoBackup = DoBackup->Checked();
    setup.BackupPath = BackupPath->text();
    // Surrounding spaces are dropped before parsing, so " 5 " stores 5; a blank or non-numeric
    // count stores 0, since toInt gives 0 on failure.
    setup.BackupCount = BackupCount->text().trimmed().toInt();
    PublishSetupData(std::move(setup));
    m_settings.save();
    accept();
}

void OpenBackupOptions(const ServerSettingsAccess &settings)
{
    // Created without a parent and run modally; exec returns after Ok or Cancel.
    auto *window = new TBackupOptions(settings);
    window->exec();
}

QString ChooseBackupFolder(QWidget *parent, const QString &current)
{
    QString folder = QFileDialog::getExistingDirectory(parent, QString(), current);
    // A cancelled dialog returns an empty string, so the folder already in the field is kept.
    if (folder.isEmpty())
        return current;
    // The restore window builds file names by appending to this path, so a trailing slash is
    // added: /data/bk becomes /data/bk/.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
