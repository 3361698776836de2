#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>

// One numbered message in both languages. Every text pair is written English first, as
// BiDiText and InBothLanguages take theirs.
struct TxBilingualItem
{
    qint32 ID = 0;
    QString StrEnglish;
    QString StrArabic;
};

// What Add does when the number is already in the table.
enum TxBiStrReplaceActions {
    RaNothing, // replace the texts
    RaAbort,   // keep the old texts
    RaError,   // error box and silent abort
    RaConfirm, // ask (default No); Yes replaces the texts
    RaNewID,   // the existing entry moves to NewID() and takes the new texts
};

// The numbered bilingual messages of a screen, kept in ascending order of number with no
// number twice. Misuse shows the error box and aborts silently, the table unchanged.
class TxBiStrings
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }

    // Throws std::logic_error for an English text that holds an Arabic letter beside an Arabic
    // text that holds none: the pair was written Arabic first.
    void Add(qint32 id, const QString &english, const QString &arabic, TxBiStrReplaceActions action);
    void Delete(qint32 id);
    void Clear() { FItems.clear(); }
    void Assign(const TxBiStrings &source) { FItems = source.FItems; }

    // Empties the table and adds the items in turn with RaAbort, so that of two entries with
    // one number the first keeps its texts. Screens fill their tables so when they are built.
    void SetItems(std::initializer_list<TxBilingualItem> items);

    TxBilingualItem GetBilingualItem(int index) const;
    int IndexOf(qint32 id) const;
    // The Arabic text in right-to-left mode, else the English one.
    QString GetBiString(qint32 id) const;
    // A number that no entry has: one above the largest, at least 1.
    qint32 NewID() const;

private:
    void sortById();

    QVector<TxBilingualItem> FItems;
};

// A plain list of text lines kept by a form. A library piece: no screen uses it yet.
class Tx11Strings : public QObject
{
    Q_OBJECT

public:
    explicit Tx11Strings(QObject *owner = nullptr) : QObject(owner) {}

    const QStringList &Strings() const { return FStrings; }
    void SetStrings(const QStringList &lines) { FStrings = lines; }

private:
    QStringList FStrings;
};
