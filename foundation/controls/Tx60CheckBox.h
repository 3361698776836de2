#pragma once

#include "foundation/controls/BiDiPair.h"
#include "foundation/uiutils/MsgHolder.h"

#include <QCheckBox>
#include <QPointer>

// What both check boxes of the second generation share: the caption and font pairs, a linked
// control enabled exactly while the box is checked, and Enter moving on to the next control.
class Tx60CustomCheckBox : public QCheckBox, public BiDiCaptioned
{
    Q_OBJECT

public:
    explicit Tx60CustomCheckBox(QWidget *parent = nullptr);

    QString About() const;

    // Kept for forms that place their controls by coordinates; laid-out forms mirror by
    // themselves.
    bool ChangeAnchors() const { return m_changeAnchors; }
    void setChangeAnchors(bool change) { m_changeAnchors = change; }

    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followState();

    bool m_changeAnchors = true;
    QPointer<QWidget> m_control;
};

// The second generation's bilingual check box (the work order's test options).
class Tx60CheckBox : public Tx60CustomCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

public:
    explicit Tx60CheckBox(QWidget *parent = nullptr) : Tx60CustomCheckBox(parent) {}

    Tx60DataStore *DataStore() const { return m_dataStore; }
    // Registers "Checked" with the store.
    void setDataStore(Tx60DataStore *store);

private:
    QPointer<Tx60DataStore> m_dataStore;
};
