/*
 * Edits where each item sits on the order's barcode label, in whole millimetres, through a grid of
 * boxes: the label's width and height, then left, top, width and height for each label item. The
 * boxes move two ways. LoadLabelLayout and StoreLabelLayout carry them to and from the Settings
 * rows through LabelSettingIds. ApplyLabelLayout writes them into the label template and its
 * other-language twin, and ReadLabelLayout reads them back after the page editor. Actions that
 * check boxes or load templates may abort, so they run under ConnectGuarded or Guarded, and the
 * preview pane shows m_report filled with sample values.
 */
#include "client/masterdata/labels/Bar_code_options.h"

#include "client/core/ClientSession.h"
#include "client/core/ClientSetupData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/labels/OrderLabel.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11GroupBox.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplatePageEditor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {

// The key whose Open right OpenBarcodeOptions checks.
const QString ScreenKey = ScreenKeys::Bar_code_options;
// The same name lets ActivateFormIfOpen find an open screen.
const QString FormName = QStringLiteral("Barcodeoptions");
// Four characters per box, enough for the 0 to 9999 millimetres that message 1 asks for.
constexpr int BoxLength = 4;

// The Settings id of each box, in the order of LabelBoxTexts.
// clang-format off
constexpr std::array<int, LabelBoxCount> LabelSettingIds = {
    SettingId::LabelWidth,         SettingId::LabelHeight,
    SettingId::HzCenterName,       SettingId::VerCenterName,      SettingId::WidthCenterName,    SettingId::HeightCenterName,
    SettingId::HzDoctorName,       SettingId::VerDoctorName,      SettingId::WidthDoctorName,    SettingId::HeightDoctorName,
    SettingId::HzPatientName,      SettingId::VerPatientName,     SettingId::WidthPatientName,   SettingId::HeightPatientName,
    SettingId::HzBarcode,          SettingId::VerBarcode,         SettingId::WidthBarcode,       SettingId::HeightBarcode,
    SettingId::HzOrderNo,          SettingId::VerOrderNo,         SettingId::WidthOrderNo,       SettingId::HeightOrderNo,
    SettingId::HzPatientHeader,    SettingId::VerPatientHeader,   SettingId::WidthPatientHeader, SettingId::HeightPatientHeader,
};
// clang-format on

// Whether the boxes hold what the Settings rows get when they are first written: a layout that
// nobody chose, which would pile the items up on the label.
bool RowDefaults(const LabelBoxTexts &texts)
{
    // Any box that differs from its setting's default text ends the test; texts are compared as
    // typed, not trimmed.
    for (int box = 0; box < LabelBoxCount; ++box)
        if (texts[size_t(box)] != SettingDefaultText(LabelSettingIds[size_t(box)]))
            return false;
    return true;
}

bool EnglishInterface()
{
    // A left-to-right layout direction is taken as the English interface.
    return QGuiApplication::layoutDirection() == Qt::LeftToRight;
}

// Loads the template file; one that cannot be loaded has been shown and ends the action.
void LoadTemplate(Report &report, const QString &fileName)
{
    // Throwing keeps callers from applying a layout to, or saving, a report that failed to load.
    if (!LoadReportFile(report, fileName, fileName))
        throw SilentAbort();
}

// The template of the other language, when it is a file of its own, with the layout applied
// and not yet saved: both languages print the one stored layout.
std::unique_ptr<Report> TwinWithLayout(const LabelLayout &layout)
{
    const QString file = ReportTemplateFile(OrderLabelTemplate, !EnglishInterface());
    // There is no twin when the other language's file is the one LabelTemplateFile already chose
    // (an English interface falling back to the non-English file) or when that file does not
    // exist; otherwise the same file would be saved twice.
    if (file == TBarcodeoptions::LabelTemplateFile() || !QFileInfo(file).isFile())
        return nullptr;
    auto twin = std::make_unique<Report>();
    LoadTemplate(*twin, file);
    ApplyLayoutToTemplate(twin->design(), layout);
    return twin;
}

Tx11SpeedButton *ToolButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                            TShortCut key, QStyle::StandardPixmap picture, const QString &keyName)
{
    Tx11SpeedButton *button = SpeedButton(parent, name, arabic, english, key);
    // Hints add the key name in brackets, such as "Ok [F12]".
    button->setHint_a(arabic + QStringLiteral(" [") + keyName + u']');
    button->setHint_e(english + QStringLiteral(" [") + keyName + u']');
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// A caption of the boxes on the group's own background.
Tx11Label *Caption(QWidget *parent, const QString &arabic, const QString &english, QWidget *control = nullptr)
{
    Tx11Label *label = ControlCaption(parent, arabic, english, control);
    label->setTransparent(true);
    return label;
}

} // namespace

TBarcodeoptions::TBarcodeoptions(QWidget *parent)
    : TScreenForm({FormName, QStringLiteral("خيارات الباركود"), QStringLiteral("Barcode Options"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent)
{
    Fx->BiStrings().SetItems({
        {1, QStringLiteral("Enter a whole number of millimetres from 0 to 9999."),
         QStringLiteral("أدخل عدداً صحيحاً من المليمترات من 0 إلى 9999.")},
        {2, QStringLiteral("The label's width and height must be greater than 0."),
         QStringLiteral("يجب أن يكون عرض الإستيكر وطوله أكبر من صفر.")},
    });

    BtnOk = ToolButton(this, QStringLiteral("BtnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), VirtualKey::F12,
                       QStyle::SP_DialogOkButton, QStringLiteral("F12"));
    btnCancel = ToolButton(this, QStringLiteral("btnCancel"), QStringLiteral("إهمال"), QStringLiteral("Cancel"),
                           VirtualKey::Escape, QStyle::SP_DialogCancelButton, QStringLiteral("ESC"));
    auto *tools = new QHBoxLayout;
    tools->addWidget(BtnOk);
    tools->addWidget(btnCancel);
    tools->addStretch();
    // The tool buttons sit on a row above the body.
    Column()->addLayout(tools);

    auto *body = new QHBoxLayout;
    // The body takes the spare height; inside it the boxes group sits beside the preview pane,
    // which takes the spare width.
    Column()->addLayout(body, 1);
    buildBoxes(body);
    m_previewPane = new QHBoxLayout;
    body->addLayout(m_previewPane, 1);

    // If ApplyLabelLayout aborts on a refused box, close() is not reached and the screen stays
    // open.
    ConnectGuarded(BtnOk, &QToolButton::clicked, this, [this] {
        ApplyLabelLayout();
        close();
    });
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, [this] { close(); });
    ConnectGuarded(btnPreview, &QPushButton::clicked, this, &TBarcodeoptions::previewLabel);
    ConnectGuarded(btnDesignLabel, &QPushButton::clicked, this, &TBarcodeoptions::designLabel);
    // Default both shows and stores the default layout before previewing it.
    ConnectGuarded(btnDefault, &QPushButton::clicked, this, [this] {
        SetBarcodeLabelDefaults();
        showPreview();
    });
}

void TBarcodeoptions::buildBoxes(QHBoxLayout *body)
{
    auto *group = BilingualControl<Tx11GroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("تصميم إستيكر الباركود"),
                                                 QStringLiteral("Barcode Label Design"));
    auto *column = new QVBoxLayout(group);
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    // The edits are created before the grid is filled, so that the captions can be tied to them.
    for (int box = 0; box < LabelBoxCount; ++box) {
        auto *edit = new Tx11Edit(group);
        edit->setMaxLength(BoxLength);
        edit->setFixedWidth(56);
        boxes[size_t(box)] = edit;
    }
    txtLabelWidth()->setObjectName(QStringLiteral("txtLabelWidth"));
    txtLabelHeight()->setObjectName(QStringLiteral("txtLabelHeight"));

    grid->addWidget(Caption(group, QStringLiteral("أبعاد الإستيكر"), QStringLiteral("Label Dimensions :")), 0, 0);
    grid->addWidget(Caption(group, QStringLiteral("العرض "), QStringLiteral("Width "), txtLabelWidth()), 0, 1,
                    Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(txtLabelWidth(), 0, 2);
    grid->addWidget(Caption(group, QStringLiteral("الطول "), QStringLiteral("Height "), txtLabelHeight()), 0, 3,
                    Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(txtLabelHeight(), 0, 4);
    // Row 1 stays empty as a gap; row 2 holds the side headings, and each row from 3 on holds one
    // item.
    grid->setRowMinimumHeight(1, 12);

    const std::pair<const char *, const char *> sides[] = {
        {"شمال", "Left"}, {"اعلى", "Top"}, {"العرض", "Width"}, {"الارتفاع", "Height"}};
    for (int side = 0; side < 4; ++side)
        grid->addWidget(Caption(group, QString::fromUtf8(sides[side].first), QString::fromLatin1(sides[side].second)), 2,
                        1 + side, Qt::AlignCenter);
    for (int i = 0; i < LabelItemCount; ++i) {
        const auto item = LabelItem(i);
        const LabelItemInfo &info = LabelItemOf(item);
        grid->addWidget(
            Caption(group, QString::fromUtf8(info.captionA), QString::fromUtf8(info.captionE), box(item, LabelSide::Left)),
            3 + i, 0);
        for (int side = 0; side < 4; ++side) {
            Tx11Edit *edit = box(item, LabelSide(side));
            // Each edit is named from the item's object name followed by the English side word,
            // such as the name ending in Left.
            edit->setObjectName(QString::fromLatin1(info.objectName) + QString::fromLatin1(sides[side].second));
            grid->addWidget(edit, 3 + i, 1 + side);
        }
    }

    btnDesignLabel = BilingualButton(group, QStringLiteral("btnDesignLabel"), QStringLiteral("تصميم الإستيكر"),
                                     QStringLiteral("Design Label"));
    btnPreview = BilingualButton(group, QStringLiteral("btnPreview"), QStringLiteral("إستعراض"), QStringLiteral("Preview"));
    btnDefault = BilingualButton(group, QStringLiteral("btnDefault"), QStringLiteral("الافتراضى"), QStringLiteral("Default"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDesignLabel);
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnDefault);
    column->addSpacing(8);
    column->addLayout(buttons);
    column->addStretch();
    body->addWidget(group);
}

QSize TBarcodeoptions::sizeHint() const
{
    return {900, 460};
}

// Uses the interface language's template when its file exists, otherwise the non-English one.
QString TBarcodeoptions::LabelTemplateFile()
{
    const QString file = ReportTemplateFile(OrderLabelTemplate, EnglishInterface());
    return QFileInfo(file).isFile() ? file : ReportTemplateFile(OrderLabelTemplate, false);
}

LabelBoxTexts TBarcodeoptions::boxTexts() const
{
    LabelBoxTexts texts;
    for (int box = 0; box < LabelBoxCount; ++box)
        texts[size_t(box)] = boxes[size_t(box)]->text();
    return texts;
}

void TBarcodeoptions::showBoxes(const LabelLayout &layout)
{
    const LabelBoxTexts texts = LabelBoxesOf(layout);
    for (int box = 0; box < LabelBoxCount; ++box)
        boxes[size_t(box)]->setText(texts[size_t(box)]);
}

LabelLayout TBarcodeoptions::checkedLayout() const
{
    const LabelBoxTexts texts = boxTexts();
    // Only the first refused box is reported, and the action is aborted there; ParseLabelBoxes
    // runs only on texts that passed.
    if (const std::optional<LabelBoxRefusal> refusal = FirstRefusedBox(texts))
        AbortOnRefusal(refusal->message, boxes[size_t(refusal->box)]);
    return ParseLabelBoxes(texts);
}

void TBarcodeoptions::SetBarcodeLabelDefaults()
{
    // The defaults are written to the templates and to Settings at once, not only shown.
    showBoxes(DefaultLabelLayout());
    ApplyLabelLayout();
}

void TBarcodeoptions::LoadLabelTemplate()
{
    // Starts from an empty report before loading, so each apply works on the template as stored on
    // disk.
    m_report.clear();
    LoadTemplate(m_report, LabelTemplateFile());
}

void TBarcodeoptions::ApplyLabelLayout()
{
    // The boxes are checked before any file is touched, and the twin is loaded before the main
    // template is saved, so a failed check or twin load writes nothing.
    const LabelLayout layout = checkedLayout();
    LoadLabelTemplate();
    ApplyLayoutToTemplate(m_report.design(), layout);
    const std::unique_ptr<Report> twin = TwinWithLayout(layout);
    m_report.saveToFile(m_report.fileName());
    if (twin)
        twin->saveToFile(twin->fileName());
    // Settings are written last, after both templates have been saved.
    StoreLabelLayout();
}

void TBarcodeoptions::ReadLabelLayout()
{
    // The boxes must pass the check first; the shown layout goes to LayoutOfTemplate along with
    // the template's design.
    const LabelLayout shown = checkedLayout();
    LoadLabelTemplate();
    const LabelLayout layout = LayoutOfTemplate(m_report.design(), shown);
    showBoxes(layout);
    // Only the twin is saved, because the main template is where the layout was just read from.
    if (const std::unique_ptr<Report> twin = TwinWithLayout(layout))
        twin->saveToFile(twin->fileName());
    StoreLabelLayout();
}

void TBarcodeoptions::StoreLabelLayout()
{
    // Works on a copy of the current setup record, which is published whole once every box is set
    // and then saved for the current user.
    TAppSetupDataRec record = *SetupData();
    const LabelBoxTexts texts = boxTexts();
    for (int box = 0; box < LabelBoxCount; ++box)
        ApplySetting(record, LabelSettingIds[size_t(box)], texts[size_t(box)].trimmed());
    PublishSetupData(std::move(record));
    SaveSetupData(CurrentSession().data(), CurrentUser().User_id, 0);
}

void TBarcodeoptions::LoadLabelLayout()
{
    // The setup data is reloaded from the session first, so the boxes show what is stored.
    LoadSetupData(CurrentSession().data(), CurrentUser().User_id, 0);
    const std::shared_ptr<const TAppSetupDataRec> setup = SetupData();
    for (int box = 0; box < LabelBoxCount; ++box)
        boxes[size_t(box)]->setText(SettingValue(*setup, LabelSettingIds[size_t(box)]).toString());
}

void TBarcodeoptions::SetSampleLabelValues()
{
    FillOrderLabel(m_report, SampleLabelValues());
}

void TBarcodeoptions::showPreview()
{
    SetSampleLabelValues();
    // The new preview is built before the old one is deleted, and it takes the old one's place in
    // the pane.
    auto *next = new ReportPreview(m_report.prepared(), this);
    next->setObjectName(QStringLiteral("LabelPreview"));
    // Errors raised inside the preview are shown through ShowError.
    next->setErrorReporter([](const QString &text) { ShowError(text); });
    if (m_preview)
        delete m_preview;
    m_previewPane->addWidget(next, 1);
    m_preview = next;
}

void TBarcodeoptions::previewLabel()
{
    // Applies the boxes, which checks and saves them, before previewing, so the preview shows the
    // stored layout.
    ApplyLabelLayout();
    showPreview();
}

void TBarcodeoptions::designLabel()
{
    // The template is brought up to the boxes before the page editor opens, and the boxes are
    // refilled from the template after it closes, so edits made in either place carry over.
    ApplyLabelLayout();
    EditTemplatePage(LabelTemplateFile(), this);
    ReadLabelLayout();
    showPreview();
}

void TBarcodeoptions::FormBeforeOpen()
{
    // Settings are loaded outside the guard; only the layout work below may abort while the screen
    // stays open.
    LoadLabelLayout();
    // A stored layout that the template cannot take is shown, and the screen stays open to mend it.
    Guarded([this] {
        // Boxes that still hold the rows' first-written defaults mean no layout was chosen, so the
        // template's layout is read in instead of the boxes being applied.
        if (RowDefaults(boxTexts())) {
            // Until a layout is stored, the label's template tells it.
            ReadLabelLayout();
            showPreview();
        } else {
            // A stored layout is applied to the templates and Settings and then previewed.
            previewLabel();
        }
    });
}

void OpenBarcodeOptions()
{
    // An already open screen is brought forward instead of a second one being opened, and nothing
    // opens without the Open right.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")) || ActivateFormIfOpen(FormName))
        return;
    ShowScreen(new TBarcodeoptions);
}
