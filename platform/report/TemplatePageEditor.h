#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplatePageModel.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TemplatePageView;

// Opens the editor of a one-page template: the page at its real size with the template's objects
// where they print, moved and resized with the mouse and the arrow keys in whole millimetres.
// Save writes the template file back; Cancel and Esc leave it as it was. A template that cannot
// be read or written is reported in a message box. True when the file was saved.
bool EditTemplatePage(const QString &templateFile, QWidget *parent = nullptr);

// Reads a template for editing. Throws AppError, in both languages, naming the file and the
// reason when it cannot be read or laid out.
ReportTemplate ReadTemplateForEditing(const QString &templateFile);

// The editor's window. The page view takes the mouse and the keys: a press selects the object
// under it (or takes a handle of the selected one) and dragging moves or resizes it; the arrow
// keys move the selected object by a millimetre, with Shift they resize it. Ctrl with the mouse
// wheel zooms; a zoom of 1 shows the page at its real size on the screen.
class TemplatePageEditor : public QDialog
{
    Q_OBJECT

public:
    TemplatePageEditor(const QString &templateFile, ReportTemplate design, QWidget *parent = nullptr);
    ~TemplatePageEditor() override;

    const TemplatePageModel &model() const { return m_model; }
    void select(int index);

    double zoom() const;
    void setZoom(double zoom);
    QWidget *pageView() const;
    // Where a point of the page, in millimetres, stands on the page view.
    QPoint viewPoint(const QPointF &millimetres) const;
    QString statusText() const;

    // Writes the template file; a failure goes to the error reporter, the file stays as it was
    // and the editor keeps its changes. False after a failure.
    bool save();
    bool saved() const { return m_saved; }
    void setErrorReporter(std::function<void(const QString &)> reporter) { m_reportError = std::move(reporter); }

private:
    friend class TemplatePageView;

    void buildWindow();
    // Runs the body of a slot or event handler, reporting an error instead of letting it leave.
    bool guarded(const std::function<void()> &action);
    // Shows the selection and the selected object's bounds after any change.
    void showState();
    QString objectCaption(int index) const;

    QString m_fileName;
    TemplatePageModel m_model;
    bool m_saved = false;
    std::function<void(const QString &)> m_reportError;

    TemplatePageView *m_view = nullptr;
    QComboBox *m_objects = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLabel *m_status = nullptr;
};
