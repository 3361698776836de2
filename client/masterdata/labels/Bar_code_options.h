#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/labels/LabelLayoutRules.h"
#include "platform/report/Report.h"

#include <array>

class QHBoxLayout;
class ReportPreview;
class Tx11Edit;
class Tx11SpeedButton;
class Tx11BitBtn;

// The barcode label settings (screen key Bar_code_options): the label's size and the bounds of
// its six items in whole millimetres, kept in step in the Settings rows 112 to 143 and in the
// label templates "460" and "460_e", beside a preview of the label with sample values.
class TBarcodeoptions : public TScreenForm
{
    Q_OBJECT

public:
    explicit TBarcodeoptions(QWidget *parent = nullptr);

    Tx11SpeedButton *BtnOk;
    Tx11SpeedButton *btnCancel;
    Tx11BitBtn *btnDesignLabel;
    Tx11BitBtn *btnPreview;
    Tx11BitBtn *btnDefault;
    // The 26 boxes in the order of LabelBoxTexts; txtLabelWidth and txtLabelHeight come first.
    std::array<Tx11Edit *, LabelBoxCount> boxes{};
    Tx11Edit *txtLabelWidth() const { return boxes[LabelWidthBox]; }
    Tx11Edit *txtLabelHeight() const { return boxes[LabelHeightBox]; }
    Tx11Edit *box(LabelItem item, LabelSide side) const { return boxes[size_t(LabelBoxIndex(item, side))]; }
    // The preview of the label last prepared; null before the first.
    ReportPreview *preview() const { return m_preview; }
    // The size the window opens with.
    QSize sizeHint() const override;

    // The template of the application's language that the screen edits and previews: the English
    // twin in English when it exists, as the label's printing takes it.
    static QString LabelTemplateFile();

    void SetBarcodeLabelDefaults();
    void LoadLabelTemplate();
    // Checks the boxes, writes the layout into both label templates and stores it; a box that
    // holds no size refuses with its message, and nothing is written.
    void ApplyLabelLayout();
    void ReadLabelLayout();
    void StoreLabelLayout();
    void LoadLabelLayout();
    void SetSampleLabelValues();

protected:
    void FormBeforeOpen() override;

private:
    void buildBoxes(QHBoxLayout *body);
    LabelBoxTexts boxTexts() const;
    void showBoxes(const LabelLayout &layout);
    // The boxes as a layout, or their refusal shown with the focus on the box.
    LabelLayout checkedLayout() const;
    void showPreview();
    void previewLabel();
    void designLabel();

    Report m_report;
    QHBoxLayout *m_previewPane = nullptr;
    ReportPreview *m_preview = nullptr;
};

// Opens the label settings as a child of the main window when the user may open them, or brings
// the open one forward.
void OpenBarcodeOptions();
