#pragma once

#include <QComboBox>
#include <QStringList>

class QLineEdit;

// What the lookup combos of both library generations share: a hidden value for each item (the
// record's key), the typed-in text with an optional limit to the list, and the keyboard of
// quick data entry. Item i of the list belongs to value i. The list may stay open while the
// user types: the text goes on into the edit and the list follows it.
class LookupComboBase : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Data READ Data WRITE setData)

public:
    explicit LookupComboBase(QWidget *parent = nullptr);

    // The value of the chosen item. While the chosen item's own text is shown, that item's
    // value, so that two items of one name keep their own records; otherwise the value of the
    // first item whose text equals the text shown, letter case ignored. Empty when no item
    // matches, and for an item beyond the end of the values.
    QString Data() const;
    // Chooses the first item whose value equals the given one (letter case ignored); with none
    // the choice and the text are cleared.
    void setData(const QString &value);
    bool IsEmpty() const;

    const QStringList &Values() const { return m_values; }
    void setValues(const QStringList &values) { m_values = values; }
    bool LimitToList() const { return m_limitToList; }
    void setLimitToList(bool limit) { m_limitToList = limit; }

    // Replaces the list, leaving the values as they are; nothing is chosen afterwards.
    void setItems(const QStringList &items);
    // Empties the list and the values.
    void Clear();

signals:
    // The user changed the text or the choice.
    void changed();

protected:
    // Esc: back to the text (and the item) of the moment the control got the focus; no choice
    // when that text was blank.
    virtual void RestoreText();

    // The first item whose text equals the text, letter case ignored; -1 for none.
    int findItem(const QString &text) const;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool handleOpenListKey(QKeyEvent *event);
    void openListKeepingSelection();
    void clearChoice();
    void typeIntoEdit(QKeyEvent *event);
    void completeTyped(QLineEdit *edit);
    void followTextInList();

    QStringList m_values;
    bool m_limitToList = false;
    QString m_enterText;
    int m_enterIndex = -1;
};
