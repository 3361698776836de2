#pragma once

#include "client/core/ScreenBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <memory>

class AdminFlags;
class ButtonsFollowFocus;
class Tx11dbEdit;
class Tx11dbSpeedButton;

// The group editor: a group's name and its six administration flags. Saving hands the flags
// down to every user of the group through the server.
class TGroupDetails : public TModalScreen
{
    Q_OBJECT

public:
    // groupId 0 makes a new group.
    explicit TGroupDetails(int groupId, QWidget *parent = nullptr);

    int GroupId() const { return m_groupId; }
    DataSet &dbGr() { return *m_dbGr; }
    AdminFlags &flags() { return *m_flags; }

    // OK: stores the flags, posts and saves the group; ends the dialog with OK.
    void btnSaveClick();
    void btnCancelClick();

    Tx11dbEdit *xUser_name;
    Tx11dbSpeedButton *btnSave;
    Tx11dbSpeedButton *btnCancel;

private:
    void FormBeforeOpen() override;
    void AfterPost();

    int m_groupId;
    bool m_stored; // the group exists on the server
    std::unique_ptr<DataSet> m_dbGr;
    DataSource m_dsGr;
    AdminFlags *m_flags;
    ButtonsFollowFocus *m_buttons;
};

// Shows the group editor modally; true when it ended with OK. False at once without the
// "Open" right of "Group_Details".
bool EditGroup(int groupId);
