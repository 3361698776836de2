/*
 * Keeps a screen's numbered bilingual texts in a vector searched linearly by id, and keeps control
 * properties registered under a section name. Misuse is reported with ErrorBoxAbort, and a
 * duplicate id is settled by asking the user through AlertBox. Each registration follows its
 * control's lifetime through the destroyed signal.
 */
#include "foundation/uiutils/MsgHolder.h"

#include "foundation/uiutils/SystemBoxes.h"
#include "foundation/utils/TextUtils.h"

#include <QMetaType>
#include <algorithm>

void Tx60MsgHolder::Add(qint32 id, const QString &english, const QString &arabic)
{
    const int index = IndexOf(id);
    if (index < 0) {
        FItems.append(Tx60MsgRec{id, english, arabic});
        return;
    }
    // The texts are replaced only when AlertBox answers true; otherwise the existing item stays as
    // it was.
    if (!AlertBox(QStringLiteral("Item number %1 already exists. Do you want to replace ?").arg(id)))
        return;
    FItems[index].StrArabic = arabic;
    FItems[index].StrEnglish = english;
}

void Tx60MsgHolder::Assign(const Tx60MsgHolder *source)
{
    if (!source || source == this)
        return;
    Clear();
    for (const Tx60MsgRec &item : source->FItems)
        Add(item.ID, item.StrEnglish, item.StrArabic);
}

void Tx60MsgHolder::SetItems(std::initializer_list<Tx60MsgRec> items)
{
    Clear();
    for (const Tx60MsgRec &item : items)
        Add(item.ID, item.StrEnglish, item.StrArabic);
    // Sorting happens after every add, so a duplicate in the list is asked about before the order
    // changes. For example, ids 3, 1, 3 ask once and end as 1, 3.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) { return a.ID < b.ID; });
}

int Tx60MsgHolder::IndexOf(qint32 id) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(), [id](const auto &item) { return item.ID == id; });
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

Tx60MsgRec Tx60MsgHolder::GetItemRec(int index) const
{
    if (index < 0 || index >= Count())
        ErrorBoxAbort(QStringLiteral("%1.GetItemRec\r\nIndex (%2) out of range.").arg(objectName()).arg(index));
    return FItems.at(index);
}

QString Tx60MsgHolder::GetStrE(qint32 id) const
{
    const int index = IndexOf(id);
    if (index < 0) {
        const QString owner = parent() ? parent()->objectName() : QString();
        // The message names the owner and the holder, e.g. "Form1.MSG1.GetStrE" followed by "Item
        // ID (7) not found."; without a parent it starts with the dot.
        ErrorBoxAbort(QStringLiteral("%1.%2.GetStrE\r\nItem ID (%3) not found.").arg(owner, objectName()).arg(id));
    }
    return FItems.at(index).StrEnglish;
}

namespace {

bool isAcceptedType(const QMetaProperty &property)
{
    // Enumerations are accepted whatever their metatype. Every other property must have one of the
    // ids listed below, so types such as dates or variants are refused.
    if (property.isEnumType())
        return true;
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

} // namespace

// The base is built before the members, so parent() already answers the owner when FSectionName is
// set from its name.
Tx60DataStore::Tx60DataStore(QObject *owner) : QObject(owner), FSectionName(ownerName()) {}

QString Tx60DataStore::ownerName() const
{
    return parent() ? parent()->objectName() : QString();
}

void Tx60DataStore::SetSectionName(const QString &name)
{
    FSectionName = IsBlank(name) ? ownerName() : name;
}

void Tx60DataStore::AddControl(QObject *control, const QString &propertyName)
{
    // A null control and a property name that is not found (matched exactly) both give -1 and lead
    // to the abort below.
    const int index = control ? control->metaObject()->indexOfProperty(propertyName.toUtf8().constData()) : -1;
    const QMetaProperty property = index >= 0 ? control->metaObject()->property(index) : QMetaProperty();
    if (index < 0 || !isAcceptedType(property))
        ErrorBoxAbort(QStringLiteral("%1.AddControl ()\r\n%2.%3: not of accepted data type.")
                          .arg(objectName(), control ? control->objectName() : QString(), propertyName));
    FControls.append(Registration{control, property});
    // By the pointer, not the name: controls made at run time often share an empty name.
    connect(control, &QObject::destroyed, this, [this, control] { forget(control); });
}

void Tx60DataStore::RemoveControl(const QString &controlName)
{
    if (const int index = FindControl(controlName); index >= 0)
        FControls.remove(index);
}

int Tx60DataStore::FindControl(const QString &controlName) const
{
    const auto found = std::find_if(FControls.begin(), FControls.end(), [&](const Registration &registration) {
        return registration.control->objectName().compare(controlName, Qt::CaseInsensitive) == 0;
    });
    return found == FControls.end() ? -1 : static_cast<int>(found - FControls.begin());
}

void Tx60DataStore::forget(QObject *control)
{
    // Removes every entry of that control, so a control registered for two properties loses both.
    FControls.removeIf([control](const Registration &registration) { return registration.control == control; });
}
