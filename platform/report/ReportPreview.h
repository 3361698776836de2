#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class ReportPageView;

// The preview window of a prepared report: one page at a time, with page navigation, zoom,
// printing through the print dialog, export to every format through a save dialog, and a close
// button (Esc) when it is a window of its own. Its
// captions follow the application's language (Arabic when it runs right-to-left).
//
// Failures (a printer that does not start, an export that cannot be written) go to the error
// reporter, a message box unless set otherwise; the preview never tells of a success that did
// not happen.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport &report() const { return m_report; }
    int pageCount() const { return int(m_report.pages.size()); }
    // 0-based.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);

    // 1 shows the page at its real size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomToWidth();
    void zoomToPage();

    // Export and print without asking: false after a failure was reported.
    bool exportTo(ExportFormat format, const QString &fileName);
    bool printOn(QPrinter &printer);

    void setErrorReporter(std::function<void(const QString &)> reporter) { m_reportError = std::move(reporter); }

    // A line over the page that tells the user something about the report (why it is shown);
    // none while empty.
    void setNote(const QString &text);
    QString note() const;

    // Covers the outermost window above the given one (the main window a print starts from),
    // within the free area of its screen; without a window, most of the screen.
    void placeOver(const QWidget *window);

signals:
    void currentPageChanged(int page);

protected:
    // The first showing fits a page wider than the window to its width; the close button shows
    // only while the preview is a window of its own.
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void updateState();
    void askAndPrint();
    void askAndExport(ExportFormat format);
    // Runs the action, reporting an error instead of letting it leave a slot.
    bool guarded(const std::function<void()> &action);

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1;
    std::function<void(const QString &)> m_reportError;

    QScrollArea *m_scroll = nullptr;
    ReportPageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_note = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prior = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_close = nullptr;
    bool m_shownBefore = false;
};
