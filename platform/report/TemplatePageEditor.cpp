/*
 * Runs a modal dialog that moves and resizes the objects on a report template's page and saves the
 * template to its file. EditTemplatePage reads the file first, then opens TemplatePageEditor,
 * which builds the toolbar, object list, status line and buttons around a TemplatePageView. Both
 * share one TemplatePageModel holding the design, the selection and any drag. Input in the view
 * changes the model; then the view redraws and showState refreshes the zoom label, list and status
 * line. Presses, drags, keys, zooming and saving run through guarded, so an error ends that action
 * with an error box.
 */
#include "platform/report/TemplatePageEditor.h"

#include "platform/core/Errors.h"
#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewIcons.h"
#include "platform/report/ReportUi.h"
#include "platform/report/TemplateXml.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double SmallestZoom = 0.25;
constexpr double LargestZoom = 8;
constexpr double ZoomStep = 1.25;
constexpr int PageMargin = 16;     // pixels of grey around the page
constexpr int HandleSize = 7;      // pixels
constexpr double GrabDistance = 4; // pixels from an object or handle that still take it
constexpr double MillimetresPerInch = 25.4;

const QColor SelectionColor(0, 90, 200);

QString EditorCaption()
{
    return ReportCaption("تصميم الصفحة", "Page Design");
}

QString Millimetres(double value)
{
    // Gives the shortest form that reads back exactly, so 12.5 shows as 12.5 and 10 as 10.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

Qt::CursorShape CursorOver(ObjectHandle handle)
{
    switch (handle) {
    case ObjectHandle::None:
        return Qt::ArrowCursor;
    case ObjectHandle::Body:
        return Qt::SizeAllCursor;
    case ObjectHandle::TopLeft:
    case ObjectHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case ObjectHandle::TopRight:
    case ObjectHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ObjectHandle::Top:
    case ObjectHandle::Bottom:
        return Qt::SizeVerCursor;
    case ObjectHandle::Left:
    case ObjectHandle::Right:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

// The page at the editor's zoom: the objects as the report prints them with sample values, a
// dotted outline around each, and the selected one framed with its handles.
class TemplatePageView : public QWidget
{
public:
    // Samples are made once, one prepared page per object in index order, so m_samples[i] belongs
    // to object i; mouse tracking lets the cursor follow handles with no button held.
    TemplatePageView(TemplatePageEditor &editor, TemplatePageModel &model, const QString &templateFolder)
        : m_editor(editor), m_model(model), m_folder(templateFolder)
    {
        setAutoFillBackground(true);
        QPalette grey = palette();
        grey.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(grey);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        for (int index = 0; index < m_model.objectCount(); ++index)
            m_samples.push_back(SampleObjectPage(m_model, index, m_folder));
    }

    double zoom() const { return m_zoom; }

    void setZoom(double zoom)
    {
        // Resizing to the new sizeHint is what makes the scroll area's range follow the zoom.
        m_zoom = std::clamp(zoom, SmallestZoom, LargestZoom);
        resize(sizeHint());
        update();
    }

    // The screen's physical resolution, so that a zoom of 1 shows real millimetres; the
    // logical one when the screen does not tell a believable size.
    double dotsPerMillimetre() const
    {
        const QScreen *shownOn = screen();
        const double physical = shownOn ? shownOn->physicalDotsPerInchX() : 0;
        // Example: a reported 96 dots per inch at zoom 1 gives 96 / 25.4 ≈ 3.78 pixels per
        // millimetre; a reading below 30 or above 1200 is discarded.
        const double dotsPerInch = physical >= 30 && physical <= 1200 ? physical : logicalDpiX();
        return dotsPerInch / MillimetresPerInch * m_zoom;
    }

    QPoint viewPoint(const QPointF &millimetres) const
    {
        // The point is rounded to whole pixels and offset by the grey margin.
        return (QPointF(PageMargin, PageMargin) + millimetres * dotsPerMillimetre()).toPoint();
    }

    QSize sizeHint() const override
    {
        // An A4 page at 3.78 pixels per millimetre is about 794 by 1123 pixels, plus 16 on every
        // side.
        const QSizeF page = m_model.pageSize() * dotsPerMillimetre();
        return QSize(int(std::ceil(page.width())), int(std::ceil(page.height())))
               + QSize(2 * PageMargin, 2 * PageMargin);
    }

    // After the selected object changed outside the view.
    void refreshSelected()
    {
        // Only the selected object's sample is rebuilt; showState then brings the list and status
        // line in line with the model.
        if (m_model.selected() >= 0)
            m_samples[size_t(m_model.selected())] = SampleObjectPage(m_model, m_model.selected(), m_folder);
        update();
        m_editor.showState();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Painting order is the shadow 3 pixels down-right, the white page, the samples, dashed
        // band outlines, dotted outlines of unselected objects, and the selection last so it stays
        // on top; a pen width of 0 draws one pixel at any zoom.
        const QRectF page = mapped(QRectF(QPointF(0, 0), m_model.pageSize()));
        painter.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(page, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const PreparedPage &sample : m_samples)
            PaintReportPage(painter, sample, page.topLeft(), dotsPerMillimetre());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(200, 200, 200), 0, Qt::DashLine));
        for (const QRectF &band : m_model.bandRects())
            painter.drawRect(mapped(band));
        painter.setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
        for (int index = 0; index < m_model.objectCount(); ++index)
            if (index != m_model.selected())
                painter.drawRect(mapped(m_model.pageRect(index)));
        if (m_model.selected() >= 0)
            paintSelection(painter, mapped(m_model.pageRect(m_model.selected())));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        setFocus(Qt::MouseFocusReason);
        m_editor.guarded([&] {
            // press reports the handle under the point, and that handle sets the cursor for the
            // drag that may follow.
            setCursor(CursorOver(m_model.press(millimetres(event->position()), grabDistance())));
            update();
            m_editor.showState();
        });
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_model.isDragging()) {
            // Without a drag, a move only updates the hover cursor and changes nothing.
            setCursor(CursorOver(m_model.handleAt(millimetres(event->position()), grabDistance())));
            return;
        }
        m_editor.guarded([&] {
            m_model.dragTo(millimetres(event->position()));
            refreshSelected();
        });
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only the left button ends a drag, matching the press that starts one.
        if (event->button() == Qt::LeftButton)
            m_model.release();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // With nothing selected, the keys are left to QWidget.
        if (m_model.selected() < 0)
            return QWidget::keyPressEvent(event);
        int dx = 0;
        int dy = 0;
        switch (event->key()) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        default:
            return QWidget::keyPressEvent(event);
        }
        m_editor.guarded([&] {
            // Shift turns a one-step move into a one-step resize in the same direction.
            if (event->modifiers() & Qt::ShiftModifier)
                m_model.resizeSelectedBy(dx, dy);
            else
                m_model.moveSelectedBy(dx, dy);
            refreshSelected();
        });
    }

    void wheelEvent(QWheelEvent *event) override
    {
        // Only Ctrl with vertical movement zooms, and it goes through the editor so the zoom label
        // follows: a delta of 120 multiplies by 1.25, 60 by about 1.118, and -120 divides by 1.25.
        if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0)
            return QWidget::wheelEvent(event);
        // A notch of the wheel is 120; a finer wheel zooms by its part of a step.
        m_editor.guarded([&] { m_editor.setZoom(m_zoom * std::pow(ZoomStep, event->angleDelta().y() / 120.0)); });
    }

private:
    QRectF mapped(const QRectF &millimetres) const
    {
        // Scales, then shifts by the grey margin; millimetres below is its inverse.
        const double scale = dotsPerMillimetre();
        return QRectF(QPointF(PageMargin, PageMargin) + millimetres.topLeft() * scale, millimetres.size() * scale);
    }

    QPointF millimetres(const QPointF &point) const
    {
        return (point - QPointF(PageMargin, PageMargin)) / dotsPerMillimetre();
    }

    // Four pixels expressed in millimetres at the current zoom, so grabbing feels the same at any
    // zoom: about 1.06 mm at 3.78 pixels per millimetre.
    double grabDistance() const { return GrabDistance / dotsPerMillimetre(); }

    void paintSelection(QPainter &painter, const QRectF &rect) const
    {
        painter.setPen(QPen(SelectionColor, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        painter.setBrush(Qt::white);
        for (ObjectHandle handle : TemplatePageModel::handles()) {
            // Each handle is a 7-pixel white square centred on its point, sized in screen pixels
            // so it does not grow with the zoom.
            QRectF square(0, 0, HandleSize, HandleSize);
            square.moveCenter(TemplatePageModel::handlePoint(rect, handle));
            painter.drawRect(square);
        }
    }

    TemplatePageEditor &m_editor;
    TemplatePageModel &m_model;
    QString m_folder;
    std::vector<PreparedPage> m_samples;
    double m_zoom = 1;
};

ReportTemplate ReadTemplateForEditing(const QString &templateFile)
{
    // Both errors name the file, with an English and an Arabic message; an error from the parser
    // is rethrown with the file name added.
    const auto fail = [&](const QString &reason) {
        throw AppError(QStringLiteral("The template \"%1\" cannot be opened: %2").arg(templateFile, reason),
                       QStringLiteral("لا يمكن فتح القالب:\n%1\n%2").arg(templateFile, reason));
    };
    QFile file(templateFile);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    try {
        return ReadReportTemplate(file.readAll());
    } catch (const AppError &error) {
        fail(error.message());
    }
    return {};
}

// The error box takes its title from the window title at the time of the error.
TemplatePageEditor::TemplatePageEditor(const QString &templateFile, ReportTemplate design, QWidget *parent)
    : QDialog(parent),
      m_fileName(templateFile),
      m_model(std::move(design)),
      m_reportError([this](const QString &text) { ShowReportError(this, windowTitle(), text); })
{
    setObjectName(QStringLiteral("TemplatePageEditor"));
    // The file name is isolated left to right, so that an Arabic caption does not reorder it.
    setWindowTitle(EditorCaption() + QStringLiteral(" - ") + QChar(0x2066) + QFileInfo(templateFile).fileName()
                   + QChar(0x2069));
    buildWindow();
    showState();
}

TemplatePageEditor::~TemplatePageEditor() = default;

void TemplatePageEditor::buildWindow()
{
    // The view is given the template file's absolute folder, to which picture objects' relative
    // file names are relative.
    m_view = new TemplatePageView(*this, m_model, QFileInfo(m_fileName).absolutePath());
    m_view->setObjectName(QStringLiteral("page"));
    m_view->resize(m_view->sizeHint());
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_view);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    auto *toolBar = new QToolBar(this);
    // Every toolbar action runs through guarded, so an error from it shows in the error box
    // instead of leaving the slot.
    const auto add = [&](const char *name, PreviewIcon icon, const QString &text, const QKeySequence &key,
                         const std::function<void()> &action) {
        QAction *added = toolBar->addAction(PreviewToolIcon(icon, layoutDirection()), text);
        added->setObjectName(QLatin1String(name));
        added->setShortcut(key);
        connect(added, &QAction::triggered, this, [this, action] { guarded(action); });
    };
    add("zoomOut", PreviewIcon::ZoomOut, ReportCaption("تصغير", "Zoom out"), QKeySequence::ZoomOut,
        [this] { setZoom(zoom() / ZoomStep); });
    m_zoomLabel = new QLabel(toolBar);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    toolBar->addWidget(m_zoomLabel);
    add("zoomIn", PreviewIcon::ZoomIn, ReportCaption("تكبير", "Zoom in"), QKeySequence::ZoomIn,
        [this] { setZoom(zoom() * ZoomStep); });
    add("realSize", PreviewIcon::WholePage, ReportCaption("الحجم الحقيقي", "Real size"), Qt::CTRL | Qt::Key_0,
        [this] { setZoom(1); });
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(ReportCaption("العنصر :", "Object :"), toolBar));
    m_objects = new QComboBox(toolBar);
    m_objects->setObjectName(QStringLiteral("objects"));
    // Items are added in object index order, so the list's index is the model's index; -1 starts
    // with none chosen.
    for (int index = 0; index < m_model.objectCount(); ++index)
        m_objects->addItem(objectCaption(index));
    m_objects->setCurrentIndex(-1);
    m_objects->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    toolBar->addWidget(m_objects);
    // activated fires for user choices only, so showState setting the current index does not loop
    // back here; focus returns to the view so that arrow keys move the chosen object.
    connect(m_objects, &QComboBox::activated, this, [this](int index) {
        guarded([&] {
            select(index);
            m_view->setFocus(Qt::OtherFocusReason);
        });
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(ReportCaption("حفظ", "Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("save"));
    saveButton->setShortcut(QKeySequence::Save);
    QPushButton *cancelButton = buttons->addButton(ReportCaption("إهمال", "Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    // The dialog is accepted only after a successful save; a failed save keeps it open with its
    // error shown.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter belongs to no button: only Save saves.
    saveButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);

    // Room for the page at its real size, within the screen.
    const QSize wanted = m_view->sizeHint() + QSize(40, toolBar->sizeHint().height() + 90);
    // The room is 90% of the screen's free area; std::max keeps each upper bound at least the
    // lower one, as std::clamp needs, so a small screen still gets 640 by 360.
    const QSize room = screen() ? screen()->availableGeometry().size() * 0.9 : wanted;
    resize(std::clamp(wanted.width(), 640, std::max(640, room.width())),
           std::clamp(wanted.height(), 360, std::max(360, room.height())));
    m_view->setFocus(Qt::OtherFocusReason);
}

double TemplatePageEditor::zoom() const
{
    return m_view->zoom();
}

void TemplatePageEditor::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    showState();
}

QWidget *TemplatePageEditor::pageView() const
{
    return m_view;
}

QPoint TemplatePageEditor::viewPoint(const QPointF &millimetres) const
{
    return m_view->viewPoint(millimetres);
}

void TemplatePageEditor::select(int index)
{
    // The model changes first; then the view rebuilds the sample and calls showState.
    m_model.select(index);
    m_view->refreshSelected();
}

QString TemplatePageEditor::statusText() const
{
    return m_status->text();
}

QString TemplatePageEditor::objectCaption(int index) const
{
    const ReportObject &object = m_model.object(index);
    if (!object.name.isEmpty())
        return object.name;
    // Rows follow the order of ObjectContent's alternatives, since content.index() picks the row.
    static const char *const kinds[][2] = {{"نص", "Text"},
                                           {"صورة", "Picture"},
                                           {"خط", "Line"},
                                           {"مستطيل", "Rectangle"},
                                           {"باركود", "Barcode"}};
    const QString kind = ReportCaption(kinds[object.content.index()][0], kinds[object.content.index()][1]);
    if (const auto *text = std::get_if<TextObject>(&object.content))
        return QStringLiteral("%1 \"%2\"").arg(kind, text->text.simplified().left(24));
    return kind;
}

void TemplatePageEditor::showState()
{
    // A zoom of 1.25 shows as " 125% ".
    m_zoomLabel->setText(QStringLiteral(" %1% ").arg(std::lround(zoom() * 100)));
    const int selected = m_model.selected();
    // -1 clears the list's choice.
    m_objects->setCurrentIndex(selected);
    if (selected < 0) {
        m_status->setText(ReportCaption("اختر عنصرا لتحريكه بالفأرة أو بالأسهم، و Shift مع الأسهم لتغيير حجمه",
                                        "Select an object to move it with the mouse or the arrow keys; "
                                        "Shift with the arrow keys resizes it"));
        return;
    }
    const QRectF bounds = m_model.object(selected).bounds;
    // A right-to-left mark starts the Arabic line, whose first word is the object's name in Latin letters.
    m_status->setText(ReportCaption("\u200F%1 :   شمال %2   اعلى %3   العرض %4   الارتفاع %5  مم",
                                    "%1 :   Left %2   Top %3   Width %4   Height %5  mm")
                          .arg(objectCaption(selected), Millimetres(bounds.left()), Millimetres(bounds.top()),
                               Millimetres(bounds.width()), Millimetres(bounds.height())));
}

bool TemplatePageEditor::save()
{
    // The file is written through ExportFile and committed; a failure is rethrown in both
    // languages, and guarded shows it.
    const bool written = guarded([this] {
        try {
            ExportFile file(m_fileName);
            file.write(WriteReportTemplate(m_model.design()));
            file.commit();
        } catch (const AppError &error) {
            throw AppError(QStringLiteral("The template cannot be saved: %1").arg(error.message()),
                           QStringLiteral("لا يمكن حفظ القالب:\n%1").arg(error.message()));
        }
    });
    // m_saved stays true once any save has worked, so saved() tells the caller the file changed
    // even if Cancel follows.
    m_saved = m_saved || written;
    return written;
}

bool TemplatePageEditor::guarded(const std::function<void()> &action)
{
    // True when the action ran to its end; an error is shown in this dialog's box.
    return RunReportingErrors(action, m_reportError);
}

bool EditTemplatePage(const QString &templateFile, QWidget *parent)
{
    ReportTemplate design;
    // Read errors are shown with the caller's parent, since no editor exists yet, and the editor
    // is not opened.
    const bool read =
        RunReportingErrors([&] { design = ReadTemplateForEditing(templateFile); },
                           [parent](const QString &text) { ShowReportError(parent, EditorCaption(), text); });
    if (!read)
        return false;
    TemplatePageEditor editor(templateFile, std::move(design), parent);
    editor.exec();
    // The result is whether any save succeeded, not whether the dialog was accepted.
    return editor.saved();
}
