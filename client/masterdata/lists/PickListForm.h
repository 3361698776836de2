#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/masterdata/lists/ListRows.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>
#include <memory>

class QLineEdit;
class Tx11dbEdit;

// The dialog in which a centre, a doctor or a driver is added or picked: the list's grid on
// one side, and the top bar of data buttons above the panel that edits the current row on the
// other. It opens on the whole list with a new row started. Saving that row, once the server
// has it, closes the dialog; the user may instead cancel the new row, move in the grid and
// close. However the dialog closes, the row then current is the one picked.
class TPickListForm : public TModalScreen
{
    Q_OBJECT

public:
    ~TPickListForm() override;

    ListRows &list() { return m_list; }
    DataSet &rows() const { return m_list.rows(); }
    // Whether the list was read and its new row started; a dialog that closed itself before
    // picks nothing.
    bool Opened() const { return m_opened; }
    // The key of the current row once any unsaved change is thrown away; 0 for an empty list.
    int PickedId();

    Tx60DBGrid *G1;
    ListButtons buttons;
    FieldPanel *P1;
    Tx11dbEdit *xId;
    Tx11dbEdit *xName_a;
    Tx11dbEdit *xName_e;

protected:
    TPickListForm(ListDesign design, const QString &idCaptionA, const QString &idCaptionE, QWidget *parent);

    void FormBeforeOpen() override;

    // A control of the panel bound to the field of the current row, under its label (none when
    // both captions are empty).
    template <class Control>
    Control *AddBound(const QString &captionA, const QString &captionE, const QString &name, const QString &field)
    {
        auto *control = new Control(P1);
        control->setObjectName(name);
        control->setDataSource(m_list.source());
        control->setDataField(field);
        if (captionA.isEmpty() && captionE.isEmpty())
            P1->addUnlabelled(control);
        else
            P1->addRow(captionA, captionE, control);
        return control;
    }
    // An edit of the panel on a phone field: digits only, at most 15 of them.
    Tx11dbEdit *AddPhoneEdit(const QString &name, const QString &field, const QString &captionA,
                             const QString &captionE);
    // A value that every new row starts with.
    void StartNewRowsWith(const QString &field, const QVariant &value);
    // Controls that stay read-only (or disabled) once the dialog has opened.
    void KeepReadOnly(QWidget *control) { m_readOnly.append(control); }

private:
    void bindEvents();
    void StartNewRow();

    ListRows m_list;
    QList<QPair<QString, QVariant>> m_newRowValues;
    QList<QWidget *> m_readOnly;
    bool m_opened = false;
};

// A pick routine: without the screen's "Open" right it shows the rights refusal and aborts;
// otherwise it runs the dialog made for the application's window modally. When the dialog
// opened, the picked id is written to id and the answer is true; when it closed itself first (a
// refused "Add", a list that could not be read), id stays as it was.
bool PickFromList(const QString &screenKey, int &id,
                  const std::function<std::unique_ptr<TPickListForm>(QWidget *owner)> &makeDialog);
