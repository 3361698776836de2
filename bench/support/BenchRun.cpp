#include "bench/support/BenchRun.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Closes every dialog as it is shown and keeps the texts of its labels.
class BoxCloser : public QObject
{
public:
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            QStringList lines;
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    lines.append(label->text());
            }
            texts.append(dialog->windowTitle() + QStringLiteral(": ") + lines.join(u' '));
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

} // namespace

int RunBench(const std::function<int()> &body)
{
    BoxCloser boxes;
    QCoreApplication *application = QCoreApplication::instance();
    if (application)
        application->installEventFilter(&boxes);
    int code = 1;
    try {
        code = body();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        code = 1;
    }
    if (application)
        application->removeEventFilter(&boxes);
    for (const QString &text : boxes.texts)
        std::fprintf(stderr, "a box was shown: %s\n", qPrintable(text));
    return boxes.texts.isEmpty() ? code : 1;
}
