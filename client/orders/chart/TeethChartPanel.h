#pragma once

#include "client/core/RemoteData.h"
#include "client/orders/chart/TeethChartModel.h"
#include "client/orders/chart/TeethChartRules.h"

#include <QLabel>
#include <QMap>
#include <QWidget>

#include <array>
#include <functional>

class ClientSession;
class DataSet;
class QPlainTextEdit;
class TeethChartView;
class Tx11CheckBox;
class Tx11FixedDropList;
class TxBiStrings;
class ZoneGridView;

// The folder below which the chart reads its pictures: "DataPath" of the client ini's "Photos"
// section, else the program's folder.
QString ChartPicturesFolder();
// The picture of the file; a null pixmap for no file, a missing one or one that is no picture.
QPixmap LoadChartPicture(const QString &file);

// The messages of a tooth's save check (ToothSaveRefusal), added to a screen's table; the
// saddle relation's message under the screen's own number.
void AddToothSaveMessages(TxBiStrings &messages, int saddleMessage = SaddleRelationRefusal);

// The teeth chart of a work-order screen: the tooth buttons (chart(), placed by the screen),
// and this panel with the chosen tooth's lists, check boxes, shade zones and pictures, and the
// tooth remark (toothRemarks(), placed by the screen on its own page). The panel holds the
// chosen tooth's working copy (ToothEntries): the user's choices change it, loading a written
// tooth replaces it with the stored row, and a save writes it.
//
// A screen creates the panel, fills its lists once (FillLists), gives it the order
// (setOrderId) and the zone colour picker, and wires the chart's clicks to LoadTooth (done by
// the panel) and its save to ToothSaveRefusal, ToothToSave and ToothWritten.
class TeethChartPanel : public QWidget
{
    Q_OBJECT

public:
    // The tooth rows are read through the provider of that name.
    explicit TeethChartPanel(const QString &rowProvider, QWidget *parent = nullptr);

    TeethChartModel &model() { return m_model; }
    TeethChartView *chart() const { return m_chart; }
    ZoneGridView *zones() const { return m_zones; }
    QPlainTextEdit *toothRemarks() const { return m_toothRemarks; }
    Tx11FixedDropList *list(ToothControl control) const { return m_lists[std::size_t(control)]; }
    Tx11CheckBox *box(ToothControl control) const;
    QLabel *contactPointPicture() const { return m_contactPointPicture; }
    QLabel *saddleRelationPicture() const { return m_saddleRelationPicture; }

    // The internal-colour picker of the zones: answers the chosen id, -1 when the user cancels,
    // 0 for any other end (the zone keeps its colour).
    void setZoneColorPicker(std::function<int()> picker) { m_pickZoneColor = std::move(picker); }

    // Whether choosing a material narrows the work-type list to that material's priced work
    // types (the default); when not, the list keeps every priced work type.
    void setWorkTypesByMaterial(bool byMaterial) { m_workTypesByMaterial = byMaterial; }

    int orderId() const { return m_orderId; }
    void setOrderId(int orderId) { m_orderId = orderId; }
    const ToothEntries &entries() const { return m_entries; }

    // Read only, the panel shows the written teeth and lets only them be chosen; its lists,
    // boxes and zones change nothing, the zones show the chosen tooth's own colours, and only
    // the tooth remark can be typed.
    void setReadOnly(bool readOnly);
    // Marks the order's written teeth on the chart from their rows (Tooth_id, Is_DisLocated).
    void MarkWrittenTeeth(DataSet &teeth);
    // Fills the eleven lists from the server; nothing chosen afterwards.
    void FillLists(ClientSession &session);
    // No tooth chosen, nothing written on the chart, the entries as the chart opens.
    void ResetChart();
    // Colours the buttons of the order's written teeth, read through the provider of that name
    // (red for a dislocated tooth, green for another).
    void MarkWrittenTeeth(const QString &provider);
    // Chooses the tooth and shows its entries: a written tooth's stored row, else the entries
    // shown before without marks; the captions of a written neighbour's zones; the pictures of
    // the tooth and of the chosen contact point and saddle relation. A row that cannot be read
    // leaves no tooth chosen.
    void LoadTooth(int tooth);
    // The check before the chosen tooth is saved: 0 or the message number.
    int ToothSaveRefusal() const;
    // The chosen tooth with its entries, as the work orders' saves send it.
    ToothSave ToothToSave() const;
    // The chosen tooth's entries were written by the screen's save: its button is coloured and
    // its entries count as unchanged.
    void ToothWritten();
    // Whether the chosen tooth's entries differ from those it was loaded or last written with.
    bool EntriesChanged() const;
    // The teeth whose entries hold changes not written, in tooth order: the chosen tooth's, and
    // those of teeth chosen before, which are kept and shown again when their tooth is chosen.
    QList<int> UnsavedTeeth() const;
    // The technician's remarks typed for the teeth: the chosen tooth's as they stand, and the
    // changed ones kept for other teeth.
    QMap<int, QString> TypedRemarks() const;
    // The entries shown and kept count as written: nothing is unsaved any more.
    void AcceptEntries();

signals:
    // A tooth was loaded; written tells whether it has a row.
    void toothLoaded(int tooth, bool written);

private:
    QWidget *buildLists();
    void showEntries();
    void showPictures();
    void showZoneCaptions(const ZoneColors &colors);
    void listChanged(ToothControl control);
    void boxClicked(ToothControl control);
    void zoneClicked(int zone);
    void refillWorkTypes(int materialId);
    // Keeps the chosen tooth's changed entries for when it is chosen again.
    void keepChosenEntries();
    void showKeptEntries(int tooth);
    // The marks of the unsaved teeth, and the tooth remark open to typing only for a chosen tooth.
    void entriesEdited();

    QString m_rowProvider;
    TeethChartModel m_model;
    ToothEntries m_entries = InitialToothEntries();
    ToothRow m_unchangedRow = m_entries.row; // the chosen tooth's row as loaded or last written
    struct KeptEntries {
        ToothEntries entries;
        ToothRow unchangedRow;
    };
    QMap<int, KeptEntries> m_kept; // changed entries of teeth not chosen, by tooth
    int m_orderId = 0;
    bool m_workTypesByMaterial = true;
    bool m_readOnly = false;
    std::function<int()> m_pickZoneColor;

    TeethChartView *m_chart;
    ZoneGridView *m_zones;
    QPlainTextEdit *m_toothRemarks;
    std::array<Tx11FixedDropList *, ToothListCount> m_lists{};
    std::array<Tx11CheckBox *, ToothControlCount - ToothListCount> m_boxes{};
    QLabel *m_contactPointPicture;
    QLabel *m_saddleRelationPicture;
};
