#pragma once

#include <QString>
#include <QWidget>

class QProgressBar;
class Tx11Form;

// The window that shows while an older database's version record is brought up to date.
class TDBUpgrade : public QWidget
{
    Q_OBJECT

public:
    explicit TDBUpgrade(QWidget *parent = nullptr);

    QString CompletedText(const QString &version) const;

private:
    Tx11Form *Fx;
    QProgressBar *Prog;
};

// Brings the database's version record up to date; when it held an older version the window
// shows meanwhile and a box then tells the version reached. Throws as
// BringDatabaseVersionUpToDate does.
void UpgradeDatabase(const QString &databaseFile);
