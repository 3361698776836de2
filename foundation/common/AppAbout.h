#pragma once

#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QString>

class Tx11Form;

// The About box of both programs: the product's name and a version text (the client shows the
// version the server reports, the server its database's version). Made with the version text,
// run with exec(); it discards itself after it closes. Esc or Ok closes it.
class TAppAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TAppAbout(const QString &sVer, QWidget *parent = nullptr);

private:
    void FormBeforeOpen();

    Tx11Form *Fx;
    QString m_version;
};

// The product's logo, a molar with its crown and two roots, drawn at the size: the About box
// shows it and the programs take it as their window and tray icon.
QPixmap ProductLogo(const QSize &size);
