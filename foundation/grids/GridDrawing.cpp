// How the grid paints its cells, titles, row indicators and record numbers.
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/GridText.h"
#include "foundation/utils/Log.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Width in pixels of the row indicator at the start of each row header when dgIndicator is set;
// without it the width is 0 and the record number takes the whole header.
constexpr int IndicatorWidth = 11;
// Colour of the lines between cells and of the title lines on grids other than Tx60; it goes
// through WinColor::toQColor at each use.
constexpr WinColor::Value LineColor = 0xC0C0C0;

// The shapes drawIndicator can paint; drawRowHeader picks one from the dataset state and the
// multi-selection.
enum IndicatorImage { ArrowImage, EditImage, InsertImage, MultiDotImage, MultiArrowImage };

// The five row indicators, 6 by 11 pixels, pointing toward the data.
void drawIndicator(QPainter &painter, IndicatorImage image, int left, int top, bool rightToLeft)
{
    // save and restore keep the translation, mirroring, render hint, pen and brush set here out of
    // the rest of the header painting.
    painter.save();
    painter.translate(left, top);
    // The 6-pixel-wide image is mirrored inside its own box: translating by 6 and then scaling x
    // by -1 maps x=0 to 6 and x=6 to 0, so the arrows point left.
    if (rightToLeft) {
        painter.translate(6, 0);
        painter.scale(-1, 1);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    // A filled triangle 4 pixels wide and 8 high, with its tip at (x+4, 5), the middle of the
    // 11-pixel height.
    const auto arrow = [&painter](int x) {
        QPainterPath path;
        path.moveTo(x, 1);
        path.lineTo(x + 4, 5);
        path.lineTo(x, 9);
        path.closeSubpath();
        painter.drawPath(path);
    };
    switch (image) {
    case ArrowImage:
        arrow(1);
        break;
    case EditImage:
        painter.drawLine(1, 1, 5, 1);
        painter.drawLine(3, 1, 3, 9);
        painter.drawLine(1, 9, 5, 9);
        break;
    case InsertImage:
        painter.drawLine(3, 2, 3, 8);
        painter.drawLine(0, 5, 6, 5);
        painter.drawLine(1, 3, 5, 7);
        painter.drawLine(1, 7, 5, 3);
        break;
    case MultiDotImage:
        painter.drawEllipse(1, 3, 4, 4);
        break;
    case MultiArrowImage:
        // A small dot, with the arrow moved one pixel right to make room: the current row that is
        // also multi-selected.
        painter.drawEllipse(0, 4, 2, 2);
        arrow(2);
        break;
    }
    painter.restore();
}

// Resolves the value with WinColor::toRgb and lowers each channel by 16, clamped at 0; for
// example, 200,255,10 becomes 184,239,0. drawCell uses it to shade alternate rows.
WinColor::Value darker16(WinColor::Value color)
{
    const WinColor::Value rgb = WinColor::toRgb(color);
    return WinColor::fromRgb(std::max(0, WinColor::red(rgb) - 16), std::max(0, WinColor::green(rgb) - 16),
                             std::max(0, WinColor::blue(rgb) - 16));
}

// Light top and left edges and dark bottom and right edges give fixed cells a raised look. The
// edges are drawn on the rectangle's own border pixels, so callers pass the rectangle to keep
// inside.
void drawRaisedEdges(QPainter &painter, const QRect &rect)
{
    painter.setPen(QColor(Qt::white));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(QColor(Qt::darkGray));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

// The text of a column for the row being read. A column without a field shows nothing, or a single
// space on Tx11. Tx11 also shows memo fields by asString instead of displayText, and turns empty
// text into a space.
QString TxCustomDBGrid::cellText(const TxColumn *column) const
{
    const Field *field = column->field();
    if (!field)
        return m_kind == GridKind::Tx11 ? QStringLiteral(" ") : QString();
    QString text = m_kind == GridKind::Tx11 && field->dataType() == FieldType::Memo ? field->asString() : field->displayText();
    if (m_kind == GridKind::Tx11 && text.isEmpty())
        text = QStringLiteral(" ");
    return text;
}

// The 1-based number shown for a visual row. While inserting, the new record at recNo - 1 takes
// the number recordCount, and the rows after it move back by one. For example, with recNo 3 and 10
// records, row 2 shows 10, row 5 shows 5 and row 0 shows 1.
int TxCustomDBGrid::recordNumberOf(int row) const
{
    const DataSet *set = dataSet();
    if (set && set->state() == DataSetState::Insert) {
        const int inserted = set->recNo() - 1;
        if (row == inserted)
            return set->recordCount();
        if (row > inserted)
            return row;
    }
    return row + 1;
}

// The cell without the grid lines that drawCell draws on its edge. Column lines take one pixel off
// the right edge, or off the left when right to left; row lines take one pixel off the bottom.
QRect TxCustomDBGrid::cellArea(const QRect &cell) const
{
    QRect area = cell;
    if (m_options.testFlag(dgColLines))
        area.adjust(isRightToLeft() ? 1 : 0, 0, isRightToLeft() ? 0 : -1, 0);
    if (m_options.testFlag(dgRowLines))
        area.adjust(0, 0, 0, -1);
    return area;
}

// Clips the text rectangle to the viewport's width, so aligned text in a partly scrolled cell is
// placed within the visible part.
QRect TxCustomDBGrid::cellTextRect(const QRect &area) const
{
    QRect text = area;
    text.setLeft(std::max(area.left(), 0));
    text.setRight(std::min(area.right(), viewport()->width() - 1));
    return text;
}

// Tx11 grids take the font from the column's BiDiField: Font_a when biDiMode is bdRightToLeft,
// Font_e otherwise. Other kinds use the column's own font.
GridFont TxCustomDBGrid::cellFont(const TxColumn *column) const
{
    if (m_kind == GridKind::Tx11)
        return biDiMode() == bdRightToLeft ? column->BiDiField().Font_a() : column->BiDiField().Font_e();
    return column->Font();
}

// Lays out a cell's text with the same rectangle, font, offset and alignment that drawCell uses.
// The result is empty when the link is inactive, there is no dataset or the column isn't showing.
QStringList TxCustomDBGrid::shownCellLines(int row, int dataCol) const
{
    const TxColumn *column = m_columns->Items(dataCol);
    DataSet *set = dataSet();
    if (!linkActive() || !set || !column->Showing())
        return {};
    // Held for the rest of the method, so cellText reads the field on this row rather than on the
    // dataset's current record.
    const DataSet::RowScope scope(*set, row);
    const QRect cell = cellTextRect(cellArea(visualRect(m_model->index(row, dataCol))));
    QStringList lines;
    for (const GridTextLine &line : GridTextLayout(QFontMetrics(cellFont(column).font), cell, cellTextOffset(),
                                                   cellText(column), column->Alignment(), m_kind == GridKind::Tx11))
        lines << line.text;
    return lines;
}

// The largest width the text needs across the column's three fonts, plus one pixel for the column
// line when dgColLines is set, so the width fits whichever font is drawn.
int TxCustomDBGrid::cellWidthFor(const TxColumn *column, const QString &text) const
{
    const int gridLine = m_options.testFlag(dgColLines) ? 1 : 0;
    int width = 0;
    for (const GridFont &font : {column->Font(), column->BiDiField().Font_a(), column->BiDiField().Font_e()})
        width = std::max(width, GridTextCellWidth(QFontMetrics(font.font), text, cellTextOffset()) + gridLine);
    return width;
}

// Counts as focused when the grid, its editor or the editor's open drop-down list has focus, since
// the popup list takes focus away from the editor.
bool TxCustomDBGrid::hasFocusInside() const
{
    return hasFocus() || (m_editor && (m_editor->hasFocus() || m_editor->listVisible()));
}

// A multi-selected row is highlighted in every column. Otherwise a cell needs gdSelected and must
// be shown: always with dgAlwaysShowSelection, else only while focus is inside. Under an update
// lock, only row selection still highlights.
bool TxCustomDBGrid::HighlightCell(TGridDrawState state) const
{
    if (m_options.testFlag(dgMultiSelect) && linkActive() && m_bookmarks.IndexOf(dataSet()->bookmark()) >= 0)
        return true;
    return state.testFlag(gdSelected) && (m_options.testFlag(dgAlwaysShowSelection) || hasFocusInside())
           && (m_updateLock == 0 || m_options.testFlag(dgRowSelect));
}

// Fills with whatever brush the painter holds and writes the text with fixed 2-pixel offsets; a
// column without a field gets empty text.
void TxCustomDBGrid::DefaultDrawColumnCell(QPainter &painter, const QRect &rect, int, TxColumn *column, TGridDrawState)
{
    painter.fillRect(rect, painter.brush());
    WriteGridText(painter, cellTextRect(rect), 2, 2, column->field() ? cellText(column) : QString(),
                  column->Alignment(), m_kind == GridKind::Tx11);
}

// Colours are decided in a fixed order: the column colour first; then the highlight or the
// alternate-row shading; gray text when the grid is disabled; and last the cell-colour handler.
void TxCustomDBGrid::drawCell(QPainter &painter, const QRect &rect, int row, int dataCol)
{
    // An index outside the column list paints nothing.
    if (dataCol < 0 || dataCol >= m_columns->Count())
        return;
    TxColumn *column = m_columns->Items(dataCol);
    // Lines go on the cell's trailing edge (right, or left when right to left) and on its bottom,
    // in the pixels that cellArea leaves out.
    painter.setPen(WinColor::toQColor(LineColor));
    if (m_options.testFlag(dgColLines)) {
        const int x = isRightToLeft() ? rect.left() : rect.right();
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    if (m_options.testFlag(dgRowLines))
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    const QRect cell = cellArea(rect);
    WinColor::Value brush = column->Color();
    // While loading, the cell gets the grid's colour. A hidden column or an inactive link gets the
    // column colour with no text.
    if (m_loading || !column->Showing() || !linkActive()) {
        painter.fillRect(cell, WinColor::toQColor(m_loading ? m_color : brush));
        return;
    }
    const DataSet::RowScope scope(*dataSet(), row);
    try {
        const GridFont font = cellFont(column);
        WinColor::Value fontColor = font.color;
        const QString text = cellText(column);
        TGridDrawState state;
        // With dgRowSelect the whole current row is selected; otherwise only its cell in column
        // m_col. Only that cell gets gdFocused, and only while focus is inside.
        const bool currentRow = row == dataSet()->recNo() - 1;
        if (currentRow && (m_options.testFlag(dgRowSelect) || dataCol == m_col))
            state |= gdSelected;
        if (currentRow && dataCol == m_col && hasFocusInside())
            state |= gdFocused;
        const bool highlighted = HighlightCell(state);
        if (highlighted) {
            brush = GridColors::Highlight;
            fontColor = GridColors::HighlightText;
        } else if (m_kind == GridKind::Tx11 && m_rowBiColor && recordNumberOf(row) % 2 == 1) {
            brush = darker16(brush);
        }
        if (!isEnabled())
            fontColor = GridColors::GrayText;
        // The handler works on copies of both colours and may change them only for an
        // unhighlighted cell in an enabled grid. If it throws, the exception is logged and the
        // earlier colours stay.
        if (!highlighted && isEnabled() && m_onCellColor) {
            WinColor::Value handlerFont = fontColor;
            WinColor::Value handlerBrush = brush;
            try {
                m_onCellColor(this, dataCol, handlerFont, handlerBrush);
                fontColor = handlerFont;
                brush = handlerBrush;
            } catch (const std::exception &error) {
                WriteLogLine(QStringLiteral("Cell colour of %1: %2").arg(objectName(), QString::fromUtf8(error.what())));
            }
        }
        painter.fillRect(cell, WinColor::toQColor(brush));
        painter.setBrush(WinColor::toQColor(brush));
        painter.setPen(WinColor::toQColor(fontColor));
        painter.setFont(font.font);
        if (m_defaultDrawing) {
            // A number reads left to right in either language: "-50", never "50-".
            const Field *field = column->field();
            // The painter's direction is put back after the text, so the handlers below paint in
            // their usual direction.
            const Qt::LayoutDirection reading = painter.layoutDirection();
            if (field && IsNumericFieldType(field->dataType()))
                painter.setLayoutDirection(Qt::LeftToRight);
            WriteGridText(painter, cellTextRect(cell), cellTextOffset(), 2, text, column->Alignment(),
                          m_kind == GridKind::Tx11);
            painter.setLayoutDirection(reading);
        }
        // The data-cell handler runs only while the columns are in csDefault. An exception from
        // either handler is logged here and not passed on.
        try {
            if (m_onDrawDataCell && m_columns->State() == csDefault)
                m_onDrawDataCell(this, painter, cell, column->field(), state);
            if (m_onDrawColumnCell)
                m_onDrawColumnCell(this, painter, cell, dataCol, column, state);
        } catch (const std::exception &error) {
            WriteLogLine(QStringLiteral("Cell drawing of %1: %2").arg(objectName(), QString::fromUtf8(error.what())));
        }
        // The dotted focus frame is drawn only for cell selection, with focus inside and no update
        // lock. It sits one pixel in from the right and bottom because the rectangle's edges are
        // drawn inclusive.
        if (m_defaultDrawing && state.testFlag(gdSelected) && !m_options.testFlag(dgRowSelect) && m_updateLock == 0
            && hasFocusInside()) {
            painter.setPen(QPen(WinColor::toQColor(fontColor), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    } catch (const std::exception &error) {
        // A failure anywhere in this cell is logged, and painting goes on with the next cell.
        WriteLogLine(QStringLiteral("Cell of %1: %2").arg(objectName(), QString::fromUtf8(error.what())));
    }
}

// Positions past the last column get the fixed colour. With both line options, Tx60 draws raised
// edges and other kinds draw a bottom line and a trailing line; the text then moves one pixel in
// and uses an offset of 1 instead of 2.
void TxCustomDBGrid::drawTitle(QPainter &painter, const QRect &rect, int dataCol)
{
    if (dataCol < 0 || dataCol >= m_columns->Count()) {
        painter.fillRect(rect, WinColor::toQColor(m_fixedColor));
        return;
    }
    const TxColumn *column = m_columns->Items(dataCol);
    const TxColumnTitle &title = column->Title();
    const bool bothLines = m_options.testFlag(dgRowLines) && m_options.testFlag(dgColLines);
    painter.fillRect(rect, WinColor::toQColor(title.Color()));
    QRect text = rect;
    if (bothLines) {
        if (m_kind == GridKind::Tx60)
            drawRaisedEdges(painter, rect);
        else {
            painter.setPen(WinColor::toQColor(LineColor));
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(isRightToLeft() ? rect.topLeft() : rect.topRight(), isRightToLeft() ? rect.bottomLeft() : rect.bottomRight());
        }
        text.adjust(1, 1, -1, -1);
    }
    const int offset = bothLines ? 1 : 2;
    const GridFont font = title.Font();
    painter.setFont(font.font);
    painter.setPen(WinColor::toQColor(font.color));
    // A right-to-left grid reads its titles from the right, as its cells.
    TAlignment alignment = title.Alignment();
    // For example, taLeftJustify becomes taRightJustify, while taCenter stays centred.
    if (isRightToLeft() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    WriteGridText(painter, text, offset, offset, title.Caption(), alignment, m_kind == GridKind::Tx11);
}

// The background and edges are painted for every row. Rows at or past recordCount, or any row
// while the link is inactive, get nothing else.
void TxCustomDBGrid::drawRowHeader(QPainter &painter, const QRect &rect, int row)
{
    painter.fillRect(rect, WinColor::toQColor(m_fixedColor));
    const bool rightToLeft = isRightToLeft();
    const bool bothLines = m_options.testFlag(dgRowLines) && m_options.testFlag(dgColLines);
    const int indicator = m_options.testFlag(dgIndicator) ? IndicatorWidth : 0;
    // The indicator lies away from the data, the record number next to it.
    const QRect indicatorRect = rightToLeft ? QRect(rect.right() - indicator + 1, rect.top(), indicator, rect.height())
                                            : QRect(rect.left(), rect.top(), indicator, rect.height());
    const QRect numberRect = rightToLeft ? QRect(rect.left(), rect.top(), rect.width() - indicator, rect.height())
                                         : QRect(rect.left() + indicator, rect.top(), rect.width() - indicator, rect.height());
    if (bothLines)
        drawRaisedEdges(painter, rect);
    DataSet *set = dataSet();
    if (!linkActive() || !set || row >= set->recordCount())
        return;
    const DataSet::RowScope scope(*set, row);
    const bool current = row == set->recNo() - 1;
    const bool multiSelected = m_options.testFlag(dgMultiSelect) && m_bookmarks.IndexOf(set->bookmark()) >= 0;
    if (indicator > 0 && (current || multiSelected)) {
        // The dataset state decides first: Edit or Insert shows its image on the current row and
        // on any multi-selected row. Otherwise a selected row shows a dot, or a dot and an arrow
        // when it is also current.
        IndicatorImage image = ArrowImage;
        if (set->state() == DataSetState::Edit)
            image = EditImage;
        else if (set->state() == DataSetState::Insert)
            image = InsertImage;
        else if (multiSelected)
            image = current ? MultiArrowImage : MultiDotImage;
        // The 6-pixel image sits next to the frame on the data side. For example, left to right
        // with the indicator starting at 0 and a 2-pixel frame: left = 10 + 1 - 6 - 2 = 3. The
        // image is then centred on its 11-pixel height.
        const int frame = bothLines ? 1 : 2;
        const int left = rightToLeft ? indicatorRect.left() + frame + 1 : indicatorRect.right() + 1 - 6 - frame;
        drawIndicator(painter, image, left, indicatorRect.top() + (indicatorRect.height() - 11) / 2, rightToLeft);
    }
    if (m_kind == GridKind::Tx11 && m_viewRecordNo) {
        const int number = recordNumberOf(row);
        if (number != 0) {
            painter.setFont(m_titleFont.font);
            painter.setPen(WinColor::toQColor(m_titleFont.color));
            WriteGridText(painter, numberRect, 2, 2, QString::number(number), taCenter, false);
        }
    }
}

// Writes the record-number title over the same area where the row headers write their numbers, but
// only for Tx11 with m_viewRecordNo and an active link.
void TxCustomDBGrid::drawCorner(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, WinColor::toQColor(m_fixedColor));
    if (m_options.testFlag(dgRowLines) && m_options.testFlag(dgColLines))
        drawRaisedEdges(painter, rect.adjusted(0, 0, -1, -1));
    if (m_kind != GridKind::Tx11 || !m_viewRecordNo || !linkActive())
        return;
    const int indicator = m_options.testFlag(dgIndicator) ? IndicatorWidth : 0;
    const QRect numberRect = isRightToLeft() ? QRect(rect.left(), rect.top(), rect.width() - indicator, rect.height())
                                             : QRect(rect.left() + indicator, rect.top(), rect.width() - indicator, rect.height());
    painter.setFont(m_titleFont.font);
    painter.setPen(WinColor::toQColor(m_titleFont.color));
    // The title follows biDiMode, while its placement follows the layout direction.
    const QString title = biDiMode() == bdRightToLeft ? QStringLiteral("\u0645") : QStringLiteral("No.");
    WriteGridText(painter, numberRect, 0, 0, title, taCenter, false);
}
