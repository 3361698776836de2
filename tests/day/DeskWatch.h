#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// Every box a user saw while it lives, as "title: text" in the order shown, whoever answered it:
// it watches each dialog of the application as it is shown.
class BoxLog : public QObject
{
public:
    BoxLog();
    ~BoxLog() override;

    const QStringList &seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_seen;
};

// Whether a box's text tells a user that the database was busy or locked.
bool TellsOfABusyDatabase(const QString &boxText);

// Whether a grid or list of the screen shows the text as the whole of one of its cells.
bool ShowsText(const QWidget *screen, const QString &text);

// Refreshes the screen as a user does: its refresh button, or F6 where the button is kept
// hidden; false when the screen has no refresh.
bool RefreshScreen(QWidget *screen);

// Refreshes the screen until it shows the text (another desk's work that this one waits for),
// up to a minute; then throws std::runtime_error naming what never appeared.
void RefreshUntilShown(QWidget *screen, const QString &text);
