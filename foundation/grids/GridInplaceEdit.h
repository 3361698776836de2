#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QVariant>

class QListWidget;
class QToolButton;
class TxCustomDBGrid;

// The grid's in-place editor: an edit over the current cell, with a button for an ellipsis or a
// drop-down list (the column's pick list, or the values of a lookup field). Keys that move in
// the grid go to the grid first; the grid writes the text into the field when it moves on.
class TDBGridInplaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum EditStyle { esSimple, esEllipsis, esPickList };

    explicit TDBGridInplaceEdit(TxCustomDBGrid *grid);

    EditStyle editStyle() const { return m_style; }
    void setEditStyle(EditStyle style);
    // The choices of the list; for a lookup list each item carries its key value.
    void setListItems(const QStringList &items, const QVariantList &keys = {});
    bool usesDataList() const { return m_useDataList; }
    void setUseDataList(bool on) { m_useDataList = on; }
    void setDropDownRows(int rows) { m_dropDownRows = rows; }

    bool listVisible() const;
    // Opens the list under the edit, with the current text (or key value) chosen.
    void DropDown();
    // Closes the list; with accept the chosen item goes to the grid.
    void CloseUp(bool accept);
    // The key value chosen in a lookup list.
    QVariant chosenKey() const { return m_chosenKey; }
    void setChosenKey(const QVariant &key) { m_chosenKey = key; }

    QListWidget *list() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyWouldModify(const QKeyEvent *event) const;
    void placeButton();

    TxCustomDBGrid *m_grid;
    EditStyle m_style = esSimple;
    bool m_useDataList = false;
    int m_dropDownRows = 7;
    QToolButton *m_button;
    QListWidget *m_list;
    QVariantList m_keys;
    QVariant m_chosenKey;
};
