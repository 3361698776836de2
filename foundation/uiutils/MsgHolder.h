#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVector>
#include <initializer_list>

// One numbered text in both languages, English first as every text pair is written.
struct Tx60MsgRec
{
    qint32 ID = 0;
    QString StrEnglish;
    QString StrArabic;
};

// Numbered texts of a screen (the order lists keep their SQL texts in the English slot of a
// holder named "MSG1"). Items keep the order in which they were added; filling a holder when
// its form is built sorts them by id. Misuse shows the error box and aborts silently.
class Tx60MsgHolder : public QObject
{
    Q_OBJECT

public:
    explicit Tx60MsgHolder(QObject *owner = nullptr) : QObject(owner) {}

    int Count() const { return static_cast<int>(FItems.size()); }

    // Appends the item; for an id that exists already, asks whether to replace its texts.
    void Add(qint32 id, const QString &english, const QString &arabic);
    void Clear() { FItems.clear(); }
    // Makes the holder a copy of the source's items; no source changes nothing.
    void Assign(const Tx60MsgHolder *source);
    // Empties the holder, adds the items in turn, then sorts them by id.
    void SetItems(std::initializer_list<Tx60MsgRec> items);

    int IndexOf(qint32 id) const;
    Tx60MsgRec GetItemRec(int index) const;
    QString GetStrE(qint32 id) const;

private:
    QVector<Tx60MsgRec> FItems;
};

// Registers properties of controls under a section name. A registration goes away by itself
// when its control is destroyed.
class Tx60DataStore : public QObject
{
    Q_OBJECT

public:
    explicit Tx60DataStore(QObject *owner = nullptr);

    QString SectionName() const { return FSectionName; }
    // A blank name stands for the owner's name.
    void SetSectionName(const QString &name);

    // Accepts properties of number, character, enumeration (Boolean included) and text types.
    void AddControl(QObject *control, const QString &propertyName);
    // Removes the first registration of the control with that name (letter case ignored).
    void RemoveControl(const QString &controlName);
    // Position of the first registration of the control with that name, -1 when none.
    int FindControl(const QString &controlName) const;
    int Count() const { return static_cast<int>(FControls.size()); }

private:
    struct Registration
    {
        QObject *control;
        QMetaProperty property;
    };

    QString ownerName() const;
    void forget(QObject *control);

    QString FSectionName;
    QVector<Registration> FControls;
};
