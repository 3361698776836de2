#pragma once

#include "foundation/grids/GridTypes.h"

#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class Field;
class TxColumn;
class TxCustomDBGrid;
class TxDBGridColumns;

// A column's title: the working caption, font, colour and alignment, and the Arabic and English
// caption and font from which the grid's language picks the working ones.
class TxColumnTitle
{
public:
    explicit TxColumnTitle(TxColumn *column);

    TxColumn *Column() const { return m_column; }

    // Working values; an unassigned one reads its default.
    QString Caption() const;
    void setCaption(const QString &caption);
    GridFont Font() const;
    void setFont(const GridFont &font);
    WinColor::Value Color() const;
    void setColor(WinColor::Value color);
    TAlignment Alignment() const;
    void setAlignment(TAlignment alignment);

    const QString &Caption_a() const { return m_captionA; }
    const QString &Caption_e() const { return m_captionE; }
    const GridFont &Font_a() const { return m_fontA; }
    const GridFont &Font_e() const { return m_fontE; }
    // Each stores its side and shows it at once when the grid is in that side's language.
    void setCaption_a(const QString &caption);
    void setCaption_e(const QString &caption);
    void setFont_a(const GridFont &font);
    void setFont_e(const GridFont &font);

    QString DefaultCaption() const;
    GridFont DefaultFont() const;
    WinColor::Value DefaultColor() const;
    void RestoreDefaults();
    // Shows the side of the grid's language; a side with a blank caption changes nothing.
    void SetBiDiCaption();
    // The working caption, colour, alignment and font, where assigned in the source.
    void Assign(const TxColumnTitle &source);

private:
    friend class TxColumn;
    friend class TxColumnField;
    friend class TxCustomDBGrid;
    friend class TxDBGridColumns;
    void initSides();

    TxColumn *m_column;
    QString m_caption;
    GridFont m_font;
    WinColor::Value m_color = GridColors::BtnFace;
    TAlignment m_alignment = taLeftJustify;
    QString m_captionA;
    QString m_captionE;
    GridFont m_fontA;
    GridFont m_fontE;
};

// A column's two language sides: the field, its alignment and its font in Arabic and English,
// and the keyboard layout of the column (grid with footer).
class TxColumnField
{
public:
    explicit TxColumnField(TxColumn *column);

    const QString &FieldName_a() const { return m_fieldNameA; }
    const QString &FieldName_e() const { return m_fieldNameE; }
    TAlignment Align_a() const { return m_alignA; }
    TAlignment Align_e() const { return m_alignE; }
    const GridFont &Font_a() const { return m_fontA; }
    const GridFont &Font_e() const { return m_fontE; }
    TxColumnKeyboard Keyboard() const { return m_keyboard; }

    void setFieldName_a(const QString &name);
    void setFieldName_e(const QString &name);
    void setAlign_a(TAlignment alignment);
    void setAlign_e(TAlignment alignment);
    void setFont_a(const GridFont &font);
    void setFont_e(const GridFont &font);
    void setKeyboard(TxColumnKeyboard keyboard) { m_keyboard = keyboard; }

    // Makes the column's field name, font and alignment those of the grid's language.
    void SetBiDiField();

private:
    friend class TxColumn;
    friend class TxCustomDBGrid;
    friend class TxDBGridColumns;
    void initSides();
    bool isSideShown(bool arabic) const;

    TxColumn *m_column;
    QString m_fieldNameA;
    QString m_fieldNameE;
    TAlignment m_alignE = taLeftJustify;
    TAlignment m_alignA = taRightJustify;
    GridFont m_fontE;
    GridFont m_fontA;
    TxColumnKeyboard m_keyboard = kxSystem;
};

// One column of a data grid. A persistent column is made by the screen (Add) and shows exactly
// the field it names; an automatic one is made by the grid for each visible field of its
// dataset while the grid has no persistent columns.
class TxColumn
{
public:
    TxColumn(TxDBGridColumns *collection, bool stored);

    TxDBGridColumns *Collection() const { return m_collection; }
    TxCustomDBGrid *Grid() const;
    int Index() const;
    // Moves the column within its collection.
    void setIndex(int index);
    bool IsStored() const { return m_stored; }
    TColumnValues AssignedValues() const { return m_assigned; }

    // The dataset's field of that name while the grid's dataset is open; null otherwise.
    Field *field() const;
    const QString &FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    WinColor::Value Color() const;
    void setColor(WinColor::Value color);
    // -1 for a hidden column.
    int Width() const;
    void setWidth(int width);
    GridFont Font() const;
    void setFont(const GridFont &font);
    TAlignment Alignment() const;
    void setAlignment(TAlignment alignment);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    // No column of these grids shows an object field, so none is expandable.
    bool Expanded() const { return false; }
    bool Showing() const { return m_visible; }

    const QStringList &PickList() const { return m_pickList; }
    void setPickList(const QStringList &items) { m_pickList = items; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    int DropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows) { m_dropDownRows = rows; }
    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(TColumnButtonStyle style);

    // Grid with footer: the column shares the grid's free width by its field's display width.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // Grid with footer: the footer shows the column's total. Only numeric fields of a grid with
    // a footer can have one; a text field is refused with the error box.
    bool TotalValue() const { return m_totalValue; }
    void setTotalValue(bool totalValue);

    TxColumnTitle &Title() { return m_title; }
    const TxColumnTitle &Title() const { return m_title; }
    TxColumnField &BiDiField() { return m_biDiField; }
    const TxColumnField &BiDiField() const { return m_biDiField; }

    TAlignment DefaultAlignment() const;
    WinColor::Value DefaultColor() const;
    GridFont DefaultFont() const;
    bool DefaultReadOnly() const;
    int DefaultWidth() const;
    void RestoreDefaults();
    // The working values and the title's, where assigned in the source, and the list settings;
    // the language sides, auto size and totals stay.
    void Assign(const TxColumn &source);

private:
    friend class TxColumnTitle;
    friend class TxColumnField;
    friend class TxDBGridColumns;
    friend class TxCustomDBGrid;
    bool isArabicGrid() const;
    GridKind kind() const;
    // Tells the grid to repaint and to take the column's width.
    void changed();

    TxDBGridColumns *m_collection;
    bool m_stored;
    QString m_fieldName;
    WinColor::Value m_color = GridColors::Window;
    int m_width = 0;
    GridFont m_font;
    TAlignment m_alignment = taLeftJustify;
    bool m_readOnly = false;
    TColumnValues m_assigned;
    bool m_visible = true;
    QStringList m_pickList;
    QPointer<QMenu> m_popupMenu;
    int m_dropDownRows = 7;
    TColumnButtonStyle m_buttonStyle = cbsAuto;
    bool m_autoSize = false;
    bool m_totalValue = false;
    TxColumnTitle m_title;
    TxColumnField m_biDiField;
};

// The columns of a data grid, in the order shown.
class TxDBGridColumns
{
public:
    explicit TxDBGridColumns(TxCustomDBGrid *grid);
    ~TxDBGridColumns();
    TxDBGridColumns(const TxDBGridColumns &) = delete;
    TxDBGridColumns &operator=(const TxDBGridColumns &) = delete;

    TxCustomDBGrid *Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TxColumn *Items(int index) const { return m_items.at(size_t(index)).get(); }
    TxColumn *operator[](int index) const { return Items(index); }
    int indexOf(const TxColumn *column) const;

    // A persistent column at the end.
    TxColumn *Add();
    // An automatic column at the end, made by the grid's layout.
    TxColumn *InternalAdd();
    void Delete(int index);
    void Clear();
    void move(int from, int to);

    // Customized when the first column is persistent.
    TDBGridColumnsState State() const;
    void setState(TDBGridColumnsState state);
    // One persistent column per field of the grid's dataset.
    void RebuildColumns();
    void RestoreDefaults();
    // Copies every column of the source by Assign.
    void Assign(const TxDBGridColumns &source);

    // The columns as a JSON list of their stored properties, under the names the forms use;
    // empty while the columns are automatic.
    QJsonArray WriteColumns() const;
    // Replaces the columns by persistent ones read from such a list; malformed input throws
    // AppError and leaves the columns as they were.
    void ReadColumns(const QJsonArray &columns);
    QByteArray SaveToStream() const;
    void LoadFromStream(const QByteArray &bytes);
    // Throw AppError when the file cannot be written or read.
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

private:
    friend class TxCustomDBGrid;
    TxColumn *insertNew(bool stored);
    void changed();

    TxCustomDBGrid *m_grid;
    std::vector<std::unique_ptr<TxColumn>> m_items;
};

// The names the forms of either grid use.
using Tx60Column = TxColumn;
using Tx11Column = TxColumn;
using Tx60ColumnTitle = TxColumnTitle;
using Tx11ColumnTitle = TxColumnTitle;
using Tx60BiDiColumnField = TxColumnField;
using Tx11ColumnField = TxColumnField;
using Tx60DBGridColumns = TxDBGridColumns;
using Tx11DBGridColumns = TxDBGridColumns;
