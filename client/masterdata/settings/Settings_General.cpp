/*
 * Builds the general settings screen and applies the desktop background. The constructor lays out
 * two tab pages. FormBeforeOpen fills the controls from the SetupData snapshot, and Ok copies them
 * into a new record. That record is published, saved for the current user, and its background
 * applied before the window closes. The file and folder dialogs are reached through a replaceable
 * pair of functions. ApplyDesktopBackground paints the picture through one AreaBackground per
 * screens area, which repaints it whenever the area's viewport is resized.
 */
#include "client/masterdata/settings/Settings_General.h"

#include "client/core/ClientSession.h"
#include "client/core/ClientSetupData.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/masterdata/settings/SettingsGeneralRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinterInfo>
#include <QRegularExpressionValidator>

namespace {

// ScreenKey is checked for the Open right, and FormName names the window both for its saved
// position and for finding an open copy.
const QString ScreenKey = ScreenKeys::Settings_General;
const QString FormName = QStringLiteral("SettingsGeneral");

// 0x53 is the key code of S and 0x1B that of Escape, so Ctrl+S works Ok and Esc works Cancel.
constexpr TShortCut KeyCtrlS = ShortCutFlag::Ctrl | 0x53;
constexpr TShortCut KeyEsc = 0x1B;

// The picture of the screens area, drawn to cover the area and kept so while it is resized.
// Without a picture the area keeps the brush it had.
class AreaBackground : public QObject
{
public:
    // The area's children are searched first, so repeated calls reuse one object and never stack
    // filters. A new object takes the area as its parent and is deleted with it.
    static AreaBackground &Of(QMdiArea *area)
    {
        for (QObject *child : area->children()) {
            if (auto *existing = dynamic_cast<AreaBackground *>(child))
                return *existing;
        }
        return *new AreaBackground(area);
    }

    // The picture is painted right away. A null picture, such as from an unreadable file, brings
    // back the plain brush.
    void show(const QImage &picture)
    {
        m_picture = picture;
        paint();
    }

protected:
    // Only a resize is acted on, and only while a picture is set. The event is still passed on, so
    // the viewport handles it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && !m_picture.isNull())
            paint();
        return QObject::eventFilter(watched, event);
    }

private:
    // The brush the area had before any picture is kept so it can be restored. The filter goes on
    // the viewport because that is the widget whose size the picture covers.
    explicit AreaBackground(QMdiArea *area) : QObject(area), m_area(area), m_plain(area->background())
    {
        area->viewport()->installEventFilter(this);
    }

    // KeepAspectRatioByExpanding scales the picture until it covers the viewport, and the offset
    // centres the overflow. An 800x600 viewport with a 400x400 picture gives 800x800 drawn at (0,
    // -100), cropping 100 pixels top and bottom.
    void paint()
    {
        const QSize size = m_area->viewport()->size();
        // A hidden or zero-sized viewport also falls back to the plain brush, since there is
        // nothing to cover.
        if (m_picture.isNull() || size.isEmpty()) {
            m_area->setBackground(m_plain);
            return;
        }
        const QImage scaled = m_picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QImage cover(size, QImage::Format_RGB32);
        QPainter painter(&cover);
        painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
        // Painting must end before the image becomes the brush.
        painter.end();
        m_area->setBackground(QBrush(cover));
    }

    QMdiArea *m_area;
    QBrush m_plain;
    QImage m_picture;
};

// The dialog starts at the current file and returns an empty string when cancelled.
QString AskPicture(QWidget *parent, const QString &file)
{
    return QFileDialog::getOpenFileName(parent,
                                        BiDiText(QStringLiteral("Desktop Background"),
                                                 QStringLiteral("خلفية سطح المكتب")),
                                        file,
                                        BiDiText(QStringLiteral("Pictures"), QStringLiteral("الصور"))
                                            + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp)"));
}

QString AskFolder(QWidget *parent, const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

// The maximum length and the validator both hold the box to NumberBoxDigits digits. Because the
// pattern allows zero digits, the box can be left blank, and NumberBoxValue then reads it as 0.
Tx11Edit *NumberBox(const QString &name)
{
    auto *box = new Tx11Edit;
    box->setObjectName(name);
    box->setMaxLength(NumberBoxDigits);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(NumberBoxPattern()), box));
    box->setFixedSize(1);
    return box;
}

// An amount of money: its fraction is typed after a decimal point.
Tx11Edit *CostBox(const QString &name)
{
    auto *box = new Tx11Edit;
    box->setObjectName(name);
    box->setAmountFormat(CostBoxFormat);
    box->setDataEntry(DeAmount);
    box->setFixedSize(1);
    FitBoxToAmounts(box);
    return box;
}

QComboBox *PrinterList(const QString &name)
{
    auto *list = new QComboBox;
    list->setObjectName(name);
    // Makes each list at least 24 characters wide so printer names are not cut short.
    list->setMinimumContentsLength(24);
    return list;
}

// Clearing first keeps a reopened screen from listing the printers twice. A stored position the
// list lacks selects nothing.
void FillPrinterList(QComboBox *list, const QStringList &printers, int storedPosition)
{
    list->clear();
    list->addItems(printers);
    list->setCurrentIndex(PrinterSelection(storedPosition, printers));
}

// A row of controls that fills one field of a FieldPanel.
QWidget *FieldRow(std::initializer_list<QWidget *> controls)
{
    // Only the first control stretches, so the edit or list widens while its button keeps its
    // size.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *control : controls)
        layout->addWidget(control, control == *controls.begin() ? 1 : 0);
    return row;
}

FieldPanel *PagePanel(Tx11TabSheet *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *panel = new FieldPanel(page);
    layout->addWidget(panel);
    // The stretch keeps the fields at the top of the page.
    layout->addStretch();
    return panel;
}

} // namespace

// One shared pair of functions is made on the first call with the real dialogs, and tests replace
// its members.
GeneralSettingsDialogs &SettingsGeneralDialogs()
{
    static GeneralSettingsDialogs dialogs{AskPicture, AskFolder};
    return dialogs;
}

TSettingsGeneral::TSettingsGeneral(QWidget *parent)
    : TScreenForm({FormName, QStringLiteral("خيارات عامة"), QStringLiteral("General settings"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent)
{
    btnOk = SpeedButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), KeyCtrlS);
    btnCancel =
        SpeedButton(this, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"), KeyEsc);
    auto *toolBar = new QHBoxLayout;
    toolBar->addWidget(btnOk);
    toolBar->addWidget(btnCancel);
    toolBar->addStretch();
    Column()->addLayout(toolBar);

    PageControl1 = new Tx11PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Column()->addWidget(PageControl1, 1);

    Tx11TabSheet *desktop = TabPage(PageControl1, "TabDesktop", QStringLiteral("سطح المكتب"), QStringLiteral("Desktop"));
    DesktopBackground = new Tx11EditButton;
    DesktopBackground->setObjectName(QStringLiteral("DesktopBackground"));
    // Wide enough for a whole path.
    DesktopBackground->setFixedWidth(360);
    PagePanel(desktop)->addRow(QStringLiteral("خلفية سطح المكتب"), QStringLiteral("Desktop Background"),
                               DesktopBackground);

    Tx11TabSheet *general = TabPage(PageControl1, "TabGeneral", QStringLiteral("خيارات عامة"), QStringLiteral("General"));
    FieldPanel *fields = PagePanel(general);
    cbBarCodePrinter = PrinterList(QStringLiteral("cbBarCodePrinter"));
    btnBarcodeOption =
        SpeedButton(general, QStringLiteral("btnBarcodeOption"), QStringLiteral("إعدادات"), QStringLiteral("Settings"));
    fields->addRow(QStringLiteral("طابعة الباركود :"), QStringLiteral("Barcode printer :"),
                   FieldRow({cbBarCodePrinter, btnBarcodeOption}));
    cbDefaultPrinter = PrinterList(QStringLiteral("cbDefaultPrinter"));
    fields->addRow(QStringLiteral("الطابعة الافتراضية  :"), QStringLiteral("Default Printer :"), cbDefaultPrinter);
    PhotosPath = new Tx11Edit;
    PhotosPath->setObjectName(QStringLiteral("PhotosPath"));
    PhotosPath->setFixedSize(0);
    btnPhotoPath = SpeedButton(general, QStringLiteral("btnPhotoPath"), QStringLiteral("..."), QStringLiteral("..."));
    fields->addRow(QStringLiteral("موقع صور المريض:"), QStringLiteral("Photos path:"),
                   FieldRow({PhotosPath, btnPhotoPath}));
    xEarlyDaysCount = NumberBox(QStringLiteral("xEarlyDaysCount"));
    fields->addRow(QStringLiteral("إحتساب التسليم مبكر قبل عدد ايام :"),
                   QStringLiteral("Delivery before these days as early:"), xEarlyDaysCount);
    xEarlyCostPerDay = CostBox(QStringLiteral("xEarlyCostPerDay"));
    fields->addRow(QStringLiteral("تكلفة تسليم اليوم المبكر لكل سن:"),
                   QStringLiteral("Early delivery cost per day to each tooth:"), xEarlyCostPerDay);
    TimeAM_PM = new Tx11CheckBox;
    TimeAM_PM->setObjectName(QStringLiteral("TimeAM_PM"));
    TimeAM_PM->setCaption_a(QStringLiteral("إستخدام نظام التوقيت صباحى/مسائى"));
    TimeAM_PM->setCaption_e(QStringLiteral("Use Time Format AM/PM"));
    fields->addUnlabelled(TimeAM_PM);

    // The Desktop page is the one shown first.
    PageControl1->setActivePage(desktop);

    connect(DesktopBackground, &Tx11EditButton::buttonClicked, this, GuardedSlot([this] { ChoosePicture(); }));
    ConnectGuarded(btnPhotoPath, &QToolButton::clicked, this, &TSettingsGeneral::ChoosePhotosPath);
    ConnectGuarded(btnBarcodeOption, &QToolButton::clicked, this,
                   [] { OpenScreenByKey(ScreenKeys::Bar_code_options); });
    ConnectGuarded(btnOk, &QToolButton::clicked, this, &TSettingsGeneral::Save);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, [this] { close(); });
}

void TSettingsGeneral::FormBeforeOpen()
{
    // One snapshot feeds every control. The printer names are read again at each opening.
    const auto setup = SetupData();
    DesktopBackground->setText(setup->DesktopBackground);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    FillPrinterList(cbDefaultPrinter, printers, setup->DefaultPrinter);
    FillPrinterList(cbBarCodePrinter, printers, setup->BarCodePrinter);
    PhotosPath->setText(setup->PhotosPath);
    TimeAM_PM->setChecked(setup->TimeAM_PM);
    xEarlyDaysCount->setText(QString::number(setup->EarlyDaysCount));
    xEarlyCostPerDay->setAsMoney(setup->EarlyDayCost);
    // The size is fixed after the controls are filled, so it fits their content.
    setFixedSize(sizeHint());
}

void TSettingsGeneral::ChoosePicture()
{
    // An empty answer is a cancel and leaves the text alone; a chosen file is kept with forward
    // slashes.
    const QString file = SettingsGeneralDialogs().choosePicture(this, DesktopBackground->text());
    if (!file.isEmpty())
        DesktopBackground->setText(QDir::fromNativeSeparators(file));
}

void TSettingsGeneral::ChoosePhotosPath()
{
    const QString folder = SettingsGeneralDialogs().chooseFolder(this,
                                                                 BiDiText(QStringLiteral("Select photos path"),
                                                                          QStringLiteral("اختر موقع صور المريض")),
                                                                 PhotosPath->text());
    if (folder.isEmpty())
        return;
    // The text is set before the folders are made, so when CreatePhotoFolders throws, the new path
    // stays in the box.
    const QString path = PhotosPathText(folder);
    PhotosPath->setText(path);
    // The folders are made on choosing, not on Ok, so they remain even after Cancel.
    CreatePhotoFolders(path);
}

void TSettingsGeneral::Save()
{
    // Starting from a copy of the current record keeps the fields this screen doesn't show.
    TAppSetupDataRec setup = *SetupData();
    setup.DesktopBackground = DesktopBackground->text();
    setup.PhotosPath = PhotosPath->text();
    // An empty selection is stored as -1.
    setup.BarCodePrinter = cbBarCodePrinter->currentIndex();
    setup.DefaultPrinter = cbDefaultPrinter->currentIndex();
    setup.TimeAM_PM = TimeAM_PM->Checked();
    setup.EarlyDaysCount = NumberBoxValue(xEarlyDaysCount->text());
    setup.EarlyDayCost = xEarlyCostPerDay->AsMoney();
    // The record is published before the background is applied, because ApplyDesktopBackground
    // reads SetupData. The published values stay even when the save fails.
    PublishSetupData(std::move(setup));
    const bool saved = SaveSetupData(CurrentSession().data(), CurrentUser().User_id, 0);
    ApplyDesktopBackground();
    if (!saved)
        Abort();
    close();
}

void OpenGeneralSettings()
{
    // Without the right nothing opens, and an open window is brought forward instead of a second
    // one being made.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")) || ActivateFormIfOpen(FormName))
        return;
    auto *screen = new TSettingsGeneral;
    ShowScreen(screen);
    // A dialog's frame: a title, no buttons to close, shrink or grow it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void ApplyDesktopBackground()
{
    const auto setup = SetupData();
    // A stored "D:/old.jpg" that was deleted, or an empty value, gives the default file.
    const QString file =
        DesktopBackgroundFile(setup->DesktopBackground, SettingDefaultText(SettingId::DesktopBackground));
    // A record is published only when the file changed, and it is not saved here.
    if (file != setup->DesktopBackground) {
        TAppSetupDataRec record = *setup;
        record.DesktopBackground = file;
        PublishSetupData(std::move(record));
    }
    // The picture is applied only when a screens area exists.
    if (QMdiArea *area = ScreensArea())
        AreaBackground::Of(area).show(QImage(file));
}
