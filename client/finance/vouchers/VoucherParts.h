#pragma once

#include "client/core/RemoteData.h"
#include "client/finance/vouchers/VoucherDesign.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QString>

#include <functional>
#include <memory>

class QBoxLayout;
class QGridLayout;
class QWidget;
class Tx11dbEditButton;
class Tx11dbSpeedButton;
class Tx11Label;

// The voucher form's parts: the voucher's row with its loading, saving, printing and date button,
// the rows of the data panel, the amount's edit and the button bar.

// The voucher a screen shows: its row read from the design's provider, saved through the server
// in one step, printed from the design.
class VoucherEditor
{
public:
    // voucherId 0 or below is a new voucher.
    VoucherEditor(const VoucherDesign &design, int voucherId);

    DataSet &db() const { return *m_db; }
    DataSource *source() { return &m_ds; }
    // The stored voucher's number; 0 for a new one not saved yet.
    int voucherId() const { return m_voucherId; }

    // Reads the stored voucher, or starts a new one; a voucher marked deleted is read-only.
    // Throws when the stored voucher is missing or the read failed (its error already shown).
    void Load();
    // The row to the server, from the dataset's before-post: a refusal was shown by the server
    // and aborts the post silently.
    void Store();
    // Posts the row being edited, then reads the stored row again.
    void Save();
    void Cancel();
    void Print() const;
    // Lets the user pick the date of the field by the design's calendar (not for a read-only row).
    void PickDateInto(const QString &fieldName);

private:
    const VoucherDesign &m_design;
    int m_voucherId;
    int m_savedNumber = 0;
    std::unique_ptr<DataSet> m_db;
    DataSource m_ds;
};

// The box of the date field with the button that picks it through the editor; read-only unless
// the date may be typed.
Tx11dbEditButton *VoucherDateEdit(QWidget *panel, VoucherEditor &editor, const char *name, const QString &field,
                                  bool typed = false);

// The rows of a voucher screen's data panel, one under another: a caption, its control at the
// leading edge of the next column and, where given, a widget beside it at the leading edge of a
// last column that takes the spare width. Every row is as high as an edit.
class VoucherRows
{
public:
    explicit VoucherRows(QWidget *panel);

    // A caption that the screen shows, hides or renames later, by its name.
    Tx11Label *caption(const char *name, const QString &arabic, const QString &english) const;
    void add(Tx11Label *caption, QWidget *control, QWidget *beside = nullptr);
    void add(const QString &arabic, const QString &english, QWidget *control, QWidget *beside = nullptr);
    // Another control in the place of the last row's control, the screen showing one of them.
    void shareLastPlace(QWidget *control);

private:
    QWidget *m_panel;
    QGridLayout *m_grid;
    int m_row = 0;
};

// Save (F2) and Cancel (Esc) while editing, Print (F10) always, Close (Esc, closing the form)
// while browsing, acting on the editor; afterSave runs once a save is stored.
struct VoucherButtons {
    Tx11dbSpeedButton *save = nullptr;
    Tx11dbSpeedButton *cancel = nullptr;
    Tx11dbSpeedButton *print = nullptr;
    Tx11dbSpeedButton *close = nullptr;
};
VoucherButtons AddVoucherButtons(QWidget *form, QBoxLayout *column, VoucherEditor &editor,
                                 const std::function<void()> &afterSave);

// The voucher's current row as the server stores it; id 0 for a new voucher.
VoucherRow VoucherRowOf(const VoucherDesign &design, int id, const DataSet &voucher);
