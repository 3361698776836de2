#pragma once

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Shows the form and makes it the active window, so that focus moves and key events behave as
// they do for a user.
inline bool ShowActive(QWidget &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

// Types the text one character at a time, as a keyboard would, whatever its script.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        const Qt::Key key = character.unicode() < 128 ? QTest::asciiToKey(char(character.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}

// Sets the application's reading direction for one scope, as the language setting does.
class ApplicationDirection
{
public:
    explicit ApplicationDirection(Qt::LayoutDirection direction) { QGuiApplication::setLayoutDirection(direction); }
    ~ApplicationDirection() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
    ApplicationDirection(const ApplicationDirection &) = delete;
    ApplicationDirection &operator=(const ApplicationDirection &) = delete;
};

// Runs the dialog modally while the action works it once its loop runs. A dialog that the
// action leaves open ends with -1 after a few seconds, so that the test fails instead of hanging.
inline int RunModal(QDialog *dialog, const std::function<void()> &action)
{
    QTimer::singleShot(0, dialog, action);
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(-1); });
    return dialog->exec();
}
