#pragma once

#include "foundation/common/ScreenPermissions.h"

#include <QString>

class Tx11AdoConnection;

// The account helper of a security session: reads an account's administration rights and
// copies document-folder rights between users.
class TOperationSecurity
{
public:
    explicit TOperationSecurity(Tx11AdoConnection &conn) : m_conn(conn) {}

    // The account's id, name and six rights (Parent_ID 0); an empty record when the account is
    // missing or cannot be read, so that a failed read grants nothing.
    TzSecUserInfo GetUserInfo(int pUserID);
    // The account's Features; 0 when it is missing or cannot be read. False, with ErrorMsg
    // set, when the read failed.
    bool GetUserMainPerm(int pUser_Id, int &pFeatures);
    // The destination user's folder and document rights take the source user's values where
    // both have a row. False with ErrorMsg set when the statement fails.
    bool CopyUserPermitions(int pSourceUser_ID, int pDestUser_ID);

    QString ErrorMsg;

private:
    Tx11AdoConnection &m_conn;
};
