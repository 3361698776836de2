/*
 * Shows a prepared report one page at a time in a scroll area, under a toolbar for page
 * navigation, zoom, printing and export. ReportPreview holds the report, the current page index
 * and the zoom. ReportPageView reads those back through the preview each time it sizes or paints,
 * so every change ends in updateState, which refreshes the page label and button states and
 * resizes the view to its size hint. Toolbar and menu actions run through guarded, so a thrown
 * error goes to the error reporter instead of leaving a Qt slot.
 */
#include "platform/report/ReportPreview.h"

#include "platform/core/Errors.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreviewIcons.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportUi.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The zoom is clamped to 0.25–4. Each step multiplies or divides by 1.25, so from 1 six zoom-ins
// give about 3.81, and a seventh is clamped to 4.
constexpr double SmallestZoom = 0.25;
constexpr double LargestZoom = 4;
constexpr double ZoomStep = 1.25;
constexpr int PageMargin = 12; // pixels of grey around the page

} // namespace

// Paints the current page at the preview's zoom, centred on grey.
class ReportPageView : public QWidget
{
public:
    explicit ReportPageView(ReportPreview &preview) : m_preview(preview)
    {
        setAutoFillBackground(true);
        QPalette grey = palette();
        grey.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(grey);
    }

    // Logical dots per inch times the zoom, over 25.4 millimetres per inch. At 96 dpi and zoom 1
    // this is about 3.78 pixels per millimetre, so a 210 mm wide page is 793.7 pixels, rounded up
    // to 794.
    double dotsPerMillimetre() const { return logicalDpiX() * m_preview.zoom() / 25.4; }

    QSize pageSize() const
    {
        if (m_preview.pageCount() == 0)
            return {};
        // The page size is in millimetres. Rounding up keeps the last fractional pixel of the page
        // inside the widget.
        const QSizeF size = m_preview.report().pages[size_t(m_preview.currentPage())].size * dotsPerMillimetre();
        return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }

    // updateState resizes the view to this hint, so the hint is what the scroll area scrolls over.
    QSize sizeHint() const override { return pageSize() + QSize(2 * PageMargin, 2 * PageMargin); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_preview.pageCount() == 0)
            return;
        QPainter painter(this);
        const QSize page = pageSize();
        // The page is centred horizontally when the widget is wider than it, but never sits closer
        // than PageMargin to the left edge. Its top is always PageMargin down.
        const QPoint origin(std::max(PageMargin, (width() - page.width()) / 2), PageMargin);
        // A dark rectangle offset 3 pixels right and down, painted before the white page, shows
        // only along the right and bottom edges as a shadow.
        painter.fillRect(QRect(origin + QPoint(3, 3), page), QColor(64, 64, 64));
        painter.fillRect(QRect(origin, page), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        // The empty-report check above keeps this index valid, and setCurrentPage keeps
        // currentPage within the pages.
        PaintReportPage(painter, m_preview.report().pages[size_t(m_preview.currentPage())], origin, dotsPerMillimetre());
    }

private:
    ReportPreview &m_preview;
};

// By default errors are shown with ShowReportError under the window's title. buildToolBar must run
// before updateState, which uses the actions and labels it creates.
ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QWidget(parent),
      m_report(std::move(report)),
      m_reportError([this](const QString &text) { ShowReportError(this, windowTitle(), text); })
{
    // An untitled report gets a translated caption as its window title.
    setWindowTitle(m_report.title.isEmpty() ? ReportCaption("معاينة", "Preview") : m_report.title);
    m_scroll = new QScrollArea(this);
    m_view = new ReportPageView(*this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    buildToolBar();
    updateState();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar()
{
    auto *toolBar = new QToolBar(this);
    const Qt::LayoutDirection direction = layoutDirection();
    // Creates one toolbar action with an object name, so it can be found by name, and with its
    // shortcut. Its trigger runs through guarded.
    const auto add = [&](const char *name, PreviewIcon icon, const QString &text, const QKeySequence &key,
                         const std::function<void()> &action) {
        QAction *result = toolBar->addAction(PreviewToolIcon(icon, direction), text);
        result->setObjectName(QLatin1String(name));
        result->setShortcut(key);
        connect(result, &QAction::triggered, this, [this, action] { guarded(action); });
        return result;
    };
    m_first = add("first", PreviewIcon::First, ReportCaption("الصفحة الأولى", "First page"), Qt::Key_Home,
                  [this] { setCurrentPage(0); });
    m_prior = add("prior", PreviewIcon::Previous, ReportCaption("الصفحة السابقة", "Previous page"), Qt::Key_PageUp,
                  [this] { setCurrentPage(m_page - 1); });
    m_pageLabel = new QLabel(toolBar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    toolBar->addWidget(m_pageLabel);
    m_next = add("next", PreviewIcon::Next, ReportCaption("الصفحة التالية", "Next page"), Qt::Key_PageDown,
                 [this] { setCurrentPage(m_page + 1); });
    m_last = add("last", PreviewIcon::Last, ReportCaption("الصفحة الأخيرة", "Last page"), Qt::Key_End,
                 [this] { setCurrentPage(pageCount() - 1); });
    toolBar->addSeparator();
    add("zoomIn", PreviewIcon::ZoomIn, ReportCaption("تكبير", "Zoom in"), QKeySequence::ZoomIn,
        [this] { setZoom(m_zoom * ZoomStep); });
    add("zoomOut", PreviewIcon::ZoomOut, ReportCaption("تصغير", "Zoom out"), QKeySequence::ZoomOut,
        [this] { setZoom(m_zoom / ZoomStep); });
    add("pageWidth", PreviewIcon::PageWidth, ReportCaption("عرض الصفحة", "Page width"), {}, [this] { zoomToWidth(); });
    add("wholePage", PreviewIcon::WholePage, ReportCaption("الصفحة كاملة", "Whole page"), {}, [this] { zoomToPage(); });
    toolBar->addSeparator();
    add("print", PreviewIcon::Print, ReportCaption("طباعة", "Print"), QKeySequence::Print, [this] { askAndPrint(); });

    auto *exportMenu = new QMenu(this);
    // One menu entry per export format. The format is captured by value, so each action exports
    // its own format.
    for (const ExportFormatInfo &info : ExportFormats()) {
        QAction *action = exportMenu->addAction(ReportCaption(info.arabicName, info.englishName));
        action->setObjectName(QStringLiteral("export_") + QLatin1String(info.extension));
        const ExportFormat format = info.format;
        connect(action, &QAction::triggered, this, [this, format] { guarded([this, format] { askAndExport(format); }); });
    }
    auto *exportButton = new QToolButton(toolBar);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setText(ReportCaption("تصدير", "Export"));
    exportButton->setToolTip(exportButton->text());
    exportButton->setIcon(PreviewToolIcon(PreviewIcon::Export, direction));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(exportButton);
    toolBar->addSeparator();
    // The close action is kept so that showEvent can show it only while the preview is a window of
    // its own.
    m_close = add("close", PreviewIcon::Close, ReportCaption("إغلاق", "Close"), Qt::Key_Escape, [this] { close(); });

    // The note label stays hidden until setNote gives it text.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    m_note->setMargin(6);
    m_note->setAutoFillBackground(true);
    QPalette noteColours = m_note->palette();
    noteColours.setColor(QPalette::Window, QColor(255, 244, 196));
    noteColours.setColor(QPalette::WindowText, Qt::black);
    m_note->setPalette(noteColours);
    m_note->hide();

    // The toolbar, note and scroll area are stacked with no margins or spacing.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_note);
    layout->addWidget(m_scroll);
}

void ReportPreview::setNote(const QString &text)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

QString ReportPreview::note() const
{
    return m_note->text();
}

// Climbs from the given widget's window through each parent's window to the outermost one, and
// takes its screen, or the primary screen without a window. The target area is that window's
// geometry cut to the screen's free area.
void ReportPreview::placeOver(const QWidget *window)
{
    const QWidget *outermost = window ? window->window() : nullptr;
    while (outermost && outermost->parentWidget())
        outermost = outermost->parentWidget()->window();
    const QScreen *screen = outermost ? outermost->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    QRect area = outermost ? outermost->geometry() & free : QRect();
    if (area.isEmpty()) {
        // When there is no window, or the window lies off the free area, 80% of the free area is
        // centred. A 1920×1040 free area gives 1536×832.
        area = QRect(QPoint(0, 0), free.size() * 0.8);
        area.moveCenter(free.center());
    }
    setGeometry(area);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked on every showing, because the preview can become a window or be embedded between
    // showings.
    m_close->setVisible(isWindow());
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    // The page at its real size, or narrowed to the window when it is wider.
    layout()->activate();
    // Activating the layout above gives the viewport its real width before this test. The fit runs
    // only on the first showing, so a zoom chosen later survives hiding and showing.
    if (m_view->pageSize().width() + 2 * PageMargin > m_scroll->viewport()->width())
        zoomToWidth();
}

void ReportPreview::setCurrentPage(int page)
{
    // The range is 0 to pageCount-1; max(0, …) keeps it valid for an empty report. An unchanged
    // page returns early, so no signal is sent. A new page starts scrolled to its top.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    updateState();
    m_scroll->verticalScrollBar()->setValue(0);
    emit currentPageChanged(m_page);
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, SmallestZoom, LargestZoom);
    updateState();
}

void ReportPreview::zoomToWidth()
{
    const QSize page = m_view->pageSize();
    // pageSize is measured at the current zoom, so scaling the zoom by the free width over the
    // page width fits the page. At zoom 1, with a 794-pixel page and a 620-pixel viewport, this
    // gives (620-24)/794 ≈ 0.75. With no pages the size is empty and the zoom stays.
    if (!page.isEmpty())
        setZoom(m_zoom * (m_scroll->viewport()->width() - 2 * PageMargin) / page.width());
}

void ReportPreview::zoomToPage()
{
    const QSize page = m_view->pageSize();
    // The smaller of the width and height ratios makes the whole page fit, unless the clamp at
    // 0.25 stops it.
    if (!page.isEmpty())
        setZoom(m_zoom * std::min(double(m_scroll->viewport()->width() - 2 * PageMargin) / page.width(),
                                  double(m_scroll->viewport()->height() - 2 * PageMargin) / page.height()));
}

void ReportPreview::updateState()
{
    // The label shows 0 / 0 for an empty report; otherwise the page number is 1-based.
    m_pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(pageCount() == 0 ? 0 : m_page + 1).arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    // Resizing the view to its hint makes the scroll area follow the page and zoom. update
    // repaints even when the size stays the same.
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

bool ReportPreview::exportTo(ExportFormat format, const QString &fileName)
{
    // Returns guarded's result, which is false after a reported failure.
    return guarded([&] { ExportReport(m_report, format, fileName); });
}

bool ReportPreview::printOn(QPrinter &printer)
{
    return guarded([&] { PrintReport(m_report, printer); });
}

void ReportPreview::askAndPrint()
{
    // The dialog's page range runs from 1 to at least 1, so it stays valid for an empty report.
    // The range the user picks is read back by PrintReport. Nothing prints unless the dialog is
    // accepted.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

void ReportPreview::askAndExport(ExportFormat format)
{
    const ExportFormatInfo &info = ExportFormatOf(format);
    const QString extension = QLatin1String(info.extension);
    // The suggested name is the title, or "report", followed by the format's extension.
    const QString suggested = (m_report.title.isEmpty() ? QStringLiteral("report") : m_report.title) + u'.' + extension;
    QString fileName =
        QFileDialog::getSaveFileName(this, ReportCaption("تصدير", "Export"), suggested,
                                     QStringLiteral("%1 (*.%2)")
                                         .arg(ReportCaption(info.arabicName, info.englishName), extension));
    if (fileName.isEmpty())
        return;
    // The extension is added only when the name has no suffix at all; a name with another suffix
    // is kept as given.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + extension;
    exportTo(format, fileName);
}

bool ReportPreview::guarded(const std::function<void()> &action)
{
    // RunReportingErrors runs the action and passes any error to the reporter.
    return RunReportingErrors(action, m_reportError);
}
