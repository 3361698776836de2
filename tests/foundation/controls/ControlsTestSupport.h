#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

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
