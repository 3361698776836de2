#pragma once

#include <QDialog>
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
