#include "client/core/ModalForm.h"

#include "foundation/controls/ControlTypes.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTimer>

void TModalForm::reject()
{
    done(mrCancel);
}

int ShowModalDialog(TModalForm &dialog)
{
    if (dialog.isVisible() || !dialog.isEnabled() || qobject_cast<QMdiSubWindow *>(dialog.parentWidget()))
        throw AppError(QStringLiteral("Cannot make a visible window modal"));
    dialog.setResult(mrNone);
    // Once shown: the whole client to the front, the dialog above it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(window) && window->isVisible())
                window->raise();
        dialog.raise();
        dialog.activateWindow();
    });
    const int result = dialog.exec();
    if (result == mrNone) {
        // The loop was ended from outside (the application quitting) and left it shown.
        dialog.hide();
        return mrCancel;
    }
    return result;
}
