#pragma once

#include <QObject>
#include <QPointer>
#include <QMenu>
#include <QSystemTrayIcon>

// The application's icon in the desktop's notification area, with a bilingual tool tip, a
// menu on the right button and the menu's default command on a double click. Where the
// desktop has no tray (a plain server), it logs one line and shows nothing; the program
// serves on without it.
class Tx11SystemTray : public QObject
{
    Q_OBJECT

public:
    // The tip is cut to what the notification area takes.
    static constexpr int MaxHintLength = 127;

    explicit Tx11SystemTray(QObject *owner = nullptr);
    ~Tx11SystemTray() override;

    const QString &Hint_a() const { return m_hintA; }
    const QString &Hint_e() const { return m_hintE; }
    void setHint_a(const QString &hint);
    void setHint_e(const QString &hint);
    QMenu *PopupMenu() const { return m_menu; }
    void setPopupMenu(QMenu *menu);

    // The tip shown now: the hint of the application's language, or the application's title
    // when that hint is blank.
    const QString &Hint() const { return m_hint; }
    bool hasIcon() const { return m_icon != nullptr; }

    // What a mouse action on the icon does; the icon's own signal lands here.
    void IconActivated(QSystemTrayIcon::ActivationReason reason);

signals:
    void OnDblClick(QObject *sender);

private:
    void ChangeHint();

    QString m_hintA;
    QString m_hintE;
    QString m_hint;
    QPointer<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
};
