#pragma once

#include <QDialog>

struct DatabaseDamage;
class QLabel;
class Tx11BitBtn;
class Tx11Form;

// The server's notice of a database that the daily check found damaged, in English and in
// Arabic, with the user's guide's steps to restore the last backup. It does not wait: the server
// serves on and its timer runs while it is open. Ok closes it.
class TDatabaseDamageWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TDatabaseDamageWindow(QWidget *parent = nullptr);

    // Shows the damage, replacing what the window showed before.
    void Tell(const DatabaseDamage &damage);

    QLabel *xEnglish;
    QLabel *xArabic;
    Tx11BitBtn *btnOk;

private:
    Tx11Form *Fx;
};
