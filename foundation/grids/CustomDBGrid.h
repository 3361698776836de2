#pragma once

#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/GridBookmarkList.h"
#include "foundation/grids/GridInplaceEdit.h"
#include "foundation/grids/GridTypes.h"
#include "platform/dataset/DataSetModel.h"

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class DataSet;
class DataSource;
class Field;
class Tx11dbGridFooter;

// The data grid engine of both in-house grids: a table view over the dataset's item model,
// with our own title and row headers, cell painting and in-place editor, and the dataset's
// cursor as the current row. Tx60DBGrid and Tx11dbGrid configure it; Tx11dbGrid publishes the
// features that only it has (footer, record numbers, saved widths, keyboard layouts ...).
//
// Columns are persistent (made by the screen) or, while there are none, one automatic column
// per visible field. A column names an Arabic and an English field; the grid binds every
// column to the side of its language whenever its BiDiMode is set and whenever its dataset
// opens. The grid counts as loading, and does neither, until loaded(), which the screen calls
// when it has built the grid, or else the first show does.
//
// Event handlers run inside the application's guard; the cell colour event runs while the
// painted row is the dataset's row context and must not make remote calls.
class TxCustomDBGrid : public QTableView
{
    Q_OBJECT

public:
    // Sender, the data column (0-based, hidden columns counted), and the colours to change.
    using CellColorEvent = std::function<void(QObject *sender, int column, WinColor::Value &fontColor, WinColor::Value &cellColor)>;
    using ClickEvent = std::function<void(TxColumn *column)>;
    using NotifyEvent = std::function<void(QObject *sender)>;
    using MovedEvent = std::function<void(QObject *sender, int fromIndex, int toIndex)>;
    using DrawColumnCellEvent = std::function<void(QObject *sender, QPainter &painter, const QRect &rect, int dataCol, TxColumn *column, TGridDrawState state)>;
    using DrawDataCellEvent = std::function<void(QObject *sender, QPainter &painter, const QRect &rect, Field *field, TGridDrawState state)>;
    // The form's key handler of the grid: the virtual key (0 when the grid took it) and Shift.
    using KeyDownEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)>;

    ~TxCustomDBGrid() override;

    GridKind kind() const { return m_kind; }

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    bool linkActive() const;

    TxDBGridColumns &Columns() { return *m_columns; }
    const TxDBGridColumns &Columns() const { return *m_columns; }
    // Copies the given columns (each by Assign, so without their language sides).
    void setColumns(const TxDBGridColumns &columns);
    DataSetModel &model() const { return *m_model; }

    TDBGridOptions options() const { return m_options; }
    void setOptions(TDBGridOptions options);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on) { m_defaultDrawing = on; }
    // Cell background; fixed cells (titles, indicator) take fixedColor.
    WinColor::Value color() const { return m_color; }
    void setColor(WinColor::Value color);
    WinColor::Value fixedColor() const { return m_fixedColor; }
    void setFixedColor(WinColor::Value color);
    // The cell font is the widget's font, with this colour.
    WinColor::Value fontColor() const { return m_fontColor; }
    void setFontColor(WinColor::Value color);
    GridFont gridFont() const { return {font(), m_fontColor}; }
    const GridFont &titleFont() const { return m_titleFont; }
    void setTitleFont(const GridFont &font);
    // A width change of an automatic column also sets its field's display width.
    bool updateFields() const { return m_updateFields; }
    void setUpdateFields(bool on) { m_updateFields = on; }
    // A click or scroll first takes the focus.
    bool acquireFocusOption() const { return m_acquireFocus; }
    void setAcquireFocusOption(bool on) { m_acquireFocus = on; }

    // Right-to-left is the Arabic side of the columns. Setting it rebinds every column, even to
    // the mode it already has.
    TBiDiMode biDiMode() const;
    void setBiDiMode(TBiDiMode mode);

    void loaded();
    bool isLoading() const { return m_loading; }

    // The data column of the current cell, -1 without columns; setting it moves there.
    int SelectedIndex() const { return m_col; }
    void setSelectedIndex(int index);
    Field *SelectedField() const;
    void setSelectedField(Field *field);
    TxBookmarkList &Bookmarks() { return m_bookmarks; }
    TxBookmarkList &SelectedRows() { return m_bookmarks; }

    // Layout locks: nested changes lay the grid out once, at the outermost end.
    void BeginUpdate() { ++m_updateLock; }
    void EndUpdate();
    void BeginLayout();
    void EndLayout();
    void CancelLayout();
    bool AcquireLayoutLock();
    void LayoutChanged();
    int IndicatorOffset() const { return m_indicatorOffset; }
    int RawToDataColumn(int rawCol) const { return rawCol - m_indicatorOffset; }
    int DataToRawColumn(int dataCol) const { return dataCol + m_indicatorOffset; }
    // The row height, derived from the font at every layout.
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height);

    // Writes the field's display text with the column's alignment in the painter's colours.
    void DefaultDrawColumnCell(QPainter &painter, const QRect &rect, int dataCol, TxColumn *column, TGridDrawState state);

    // Moves the current column: direction 0 lands on rawCol, 1 or -1 steps over hidden columns.
    void MoveCol(int rawCol, int direction);
    void ShowEditor();
    void HideEditor();
    TDBGridInplaceEdit *InplaceEditor() const { return m_editor; }
    // Puts the dataset into edit for the current cell; false when it cannot be changed.
    bool CanEditModify();
    bool CanEditAcceptKey(QChar key) const;
    // Writes the editor's text into the selected field.
    void UpdateData();
    // The column is a tab stop: shown, writable and bound to a field that can be written.
    bool isTabStop(int dataCol) const;

    void setOnCellColor(CellColorEvent handler) { m_onCellColor = std::move(handler); }
    void setOnCellClick(ClickEvent handler) { m_onCellClick = std::move(handler); }
    void setOnTitleClick(ClickEvent handler) { m_onTitleClick = std::move(handler); }
    void setOnColEnter(NotifyEvent handler) { m_onColEnter = std::move(handler); }
    void setOnColExit(NotifyEvent handler) { m_onColExit = std::move(handler); }
    void setOnColumnMoved(MovedEvent handler) { m_onColumnMoved = std::move(handler); }
    void setOnDrawColumnCell(DrawColumnCellEvent handler) { m_onDrawColumnCell = std::move(handler); }
    void setOnDrawDataCell(DrawDataCellEvent handler) { m_onDrawDataCell = std::move(handler); }
    void setOnEditButtonClick(NotifyEvent handler) { m_onEditButtonClick = std::move(handler); }
    void setOnKeyDown(KeyDownEvent handler) { m_onKeyDown = std::move(handler); }
    void setOnDblClick(NotifyEvent handler) { m_onDblClick = std::move(handler); }

    // Used by the columns, the editor, the headers and the footer.
    Field *fieldOfColumn(const TxColumn *column) const;
    void columnChanged(TxColumn *column);
    void columnsChanged();
    int defaultColumnWidth() const { return 64; }
    bool hasFooter() const;
    // The text of the column's field in the painted or current row.
    QString cellText(const TxColumn *column) const;
    // The lines the grid's own drawing writes into that cell of its view, each cut with an
    // ellipsis where the whole would not fit the part of the cell that shows.
    QStringList shownCellLines(int row, int dataCol) const;
    // The width the column needs to show the text whole in its cells in either language.
    int cellWidthFor(const TxColumn *column, const QString &text) const;
    // A key pressed in the editor: the hook and the form's handler see it, and with navigation
    // the grid's keys too; true when it was used.
    bool editorKeyPress(QKeyEvent *event, bool navigation);
    void editorListClosed(bool accept);
    void editorFocusLost(QWidget *newFocus);
    void editButtonClicked();
    // A double click on the in-place editor is the grid's double click.
    void editorDoubleClicked();
    bool isGridWidget(const QWidget *widget) const;
    void drawCell(QPainter &painter, const QRect &rect, int row, int column);
    void drawTitle(QPainter &painter, const QRect &rect, int column);
    void drawRowHeader(QPainter &painter, const QRect &rect, int row);
    void drawCorner(QPainter &painter, const QRect &rect);
    int titleRowHeight() const { return m_titleRowHeight; }
    // The number a row shows in the record-number column; a row being inserted shows the
    // record count, the rows after it keep their numbers.
    int recordNumberOf(int row) const;
    int rowHeaderWidth() const;

protected:
    TxCustomDBGrid(GridKind kind, QWidget *parent);

    // Grid with footer only; Tx11dbGrid publishes them.
    bool RowBiColor() const { return m_rowBiColor; }
    void setRowBiColor(bool on);
    bool isSaveLayout() const { return m_saveLayout; }
    void setSaveLayout(bool on) { m_saveLayout = on; }
    int TitleHeight() const { return m_titleHeight; }
    void setTitleHeight(int height);
    bool ViewRecordNo() const { return m_viewRecordNo; }
    void setViewRecordNo(bool on);
    int ViewRecNoWidth() const { return m_viewRecNoWidth; }
    void setViewRecNoWidth(int width);
    Tx11dbGridFooter *Footer() const;
    void setFooter(Tx11dbGridFooter *footer);
    using DropFileEvent = std::function<void(QObject *sender, int count, const QString &fileNames)>;
    void setOnDropFile(DropFileEvent handler) { m_onDropFile = std::move(handler); }
    // Shares the free width among the auto-size columns by their fields' display widths.
    void SetupColumnsWidths();
    // Column widths from and to the ini file, under "<form>.<grid>", keys Column_0 ...
    void LoadLayout();
    void SaveLayout();
    const QString &KeyboardLayout() const { return m_keyboardLayout; }

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void updateEditorGeometries() override;

private:
    class Link;
    friend class Link;
    friend class TxColumn;
    friend class Tx11dbGridFooter;

    // Data link notifications.
    void LinkActive(bool active);
    void DataChanged();
    void Scroll(int distance);
    void RecordChanged(Field *field);
    void EditingChanged();
    void linkLayoutChanged();
    void focusControl(Field *field);
    void linkUpdateData();

    // Layout.
    void InternalLayout();
    void resetAutomaticColumns();
    void applyColumnGeometry();
    void updateRowHeights();
    void updateScrollBar();
    void syncCurrentIndex();
    void rebindLanguage();

    // Navigation and editing.
    bool GridKeyDown(int &key, Qt::KeyboardModifiers shift);
    bool KeyDown(int key, Qt::KeyboardModifiers shift);
    bool dispatchKey(const QKeyEvent *event, bool navigation);
    bool typeIntoEditor(const QKeyEvent *event);
    void NextRow(bool select, Qt::KeyboardModifiers shift);
    void PriorRow(bool select, Qt::KeyboardModifiers shift);
    void DoSelection(bool select, int direction, Qt::KeyboardModifiers shift);
    void Tab(bool forward);
    void ClearSelection();
    void deleteWithPrompt();
    void resetLink();
    bool AcquireFocus();
    void ColEnter();
    void ColExit();
    void cellPressed(int row, int dataCol, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void scrollActionTriggered(int action);
    void titleClicked(int section);
    void sectionMovedByUser(int logical, int oldVisual, int newVisual);
    void sectionResizedByUser(int logical, int oldSize, int newSize);
    void prepareEditor();
    void refreshEditorText();
    bool insertingUntouched() const;
    bool atEnd() const;
    int visibleRowCount() const;
    int firstVisibleRow() const;
    bool hasFocusInside() const;
    void handleExit(QWidget *newFocus);
    // Shows the failure once the event loop is back, then gives the focus back when asked.
    void reportLater(const std::exception &error, bool focusBack = false);
    // The cell of the painted row shows highlighted: a selected row, or the current cell.
    bool HighlightCell(TGridDrawState state) const;
    // A data cell without its grid lines.
    QRect cellArea(const QRect &cell) const;
    // Where the text of that cell area goes: the part of it inside the view's width, so that a
    // cell that the view's edge cuts lays its text out in what shows of it, never cut by the edge.
    QRect cellTextRect(const QRect &area) const;
    // The font and the offset from the cell's edge of a data cell's text.
    GridFont cellFont(const TxColumn *column) const;
    int cellTextOffset() const { return m_kind == GridKind::Tx11 ? 3 : 2; }

    // Grid with footer.
    void footerBuildAndTotal();
    void footerTotal();
    void enterColumnKeyboard();
    QString layoutSection() const;

    GridKind m_kind;
    std::unique_ptr<DataSetModel> m_model;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<TxDBGridColumns> m_columns;
    TxBookmarkList m_bookmarks;
    TDBGridInplaceEdit *m_editor = nullptr;

    TDBGridOptions m_options;
    bool m_readOnly = false;
    bool m_defaultDrawing = true;
    WinColor::Value m_color = GridColors::LightGrey;
    WinColor::Value m_fixedColor = GridColors::BtnFace;
    WinColor::Value m_fontColor = GridColors::WindowText;
    GridFont m_titleFont;
    bool m_updateFields = true;
    bool m_acquireFocus = true;

    bool m_loading = true;
    bool m_settingBiDi = false;
    int m_updateLock = 0;
    int m_layoutLock = 0;
    bool m_layoutFromDataset = false;
    bool m_applyingGeometry = false;
    int m_indicatorOffset = 1;
    int m_defaultRowHeight = 24;
    int m_titleHeight = 0;    // the grid with footer's title row height
    int m_titleRowHeight = 0; // the title row as laid out
    int m_col = -1;

    bool m_inColExit = false;
    bool m_selecting = false;
    // A click moves to its row where the row is: the rows do not scroll under the pointer.
    bool m_clickMove = false;
    Bookmark m_selectionAnchor;
    bool m_exiting = false;

    bool m_rowBiColor = false;
    bool m_saveLayout = false;
    bool m_viewRecordNo = false;
    int m_viewRecNoWidth = 48;
    bool m_busyCalc = false;
    QPointer<Tx11dbGridFooter> m_footer;
    QString m_keyboardLayout;
    QString m_layoutSectionName;

    CellColorEvent m_onCellColor;
    ClickEvent m_onCellClick;
    ClickEvent m_onTitleClick;
    NotifyEvent m_onColEnter;
    NotifyEvent m_onColExit;
    MovedEvent m_onColumnMoved;
    DrawColumnCellEvent m_onDrawColumnCell;
    DrawDataCellEvent m_onDrawDataCell;
    NotifyEvent m_onEditButtonClick;
    KeyDownEvent m_onKeyDown;
    NotifyEvent m_onDblClick;
    DropFileEvent m_onDropFile;
};

// BeginLayout and EndLayout around a scope.
class GridLayoutScope
{
public:
    explicit GridLayoutScope(TxCustomDBGrid *grid) : m_grid(grid) { m_grid->BeginLayout(); }
    ~GridLayoutScope() { m_grid->EndLayout(); }
    GridLayoutScope(const GridLayoutScope &) = delete;
    GridLayoutScope &operator=(const GridLayoutScope &) = delete;

private:
    TxCustomDBGrid *m_grid;
};
