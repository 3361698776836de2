/*
 * Reads an account's id, name and Features from secUsers, and copies folder and document rights
 * between users, through the connection the object was given. Each method formats the ids into its
 * statement text and runs it on m_conn. On a failed read or statement it copies the connection's
 * error message into ErrorMsg. After a success ErrorMsg keeps whatever it held before.
 */
#include "server/security/OperationSecurity.h"

#include "server/data/Tx11AdoConnection.h"

TzSecUserInfo TOperationSecurity::GetUserInfo(int pUserID)
{
    TzSecUserInfo user;
    const std::optional<RecordSet> records = m_conn.OpenRecordSet(
        QStringLiteral("Select User_id, User_name, Features From secUsers Where User_Id = %1").arg(pUserID));
    if (!records)
        ErrorMsg = m_conn.ErrorMessage();
    // A failed read and a missing account both return the default-constructed record:
    // FeaturesToFlags is not reached, so its rights stay as that default holds them.
    if (!records || records->rows.isEmpty())
        return user;
    user.User_id = records->value(0, QStringLiteral("User_id")).toInt();
    user.User_name = records->value(0, QStringLiteral("User_name")).toString();
    FeaturesToFlags(records->value(0, QStringLiteral("Features")).toInt(), user);
    return user;
}

bool TOperationSecurity::GetUserMainPerm(int pUser_Id, int &pFeatures)
{
    pFeatures = 0;
    const std::optional<RecordSet> records = m_conn.OpenRecordSet(
        QStringLiteral("Select Features From [secUsers] Where (User_ID = %1)").arg(pUser_Id));
    if (!records) {
        ErrorMsg = m_conn.ErrorMessage();
        return false;
    }
    if (!records->rows.isEmpty())
        pFeatures = records->value(0, QStringLiteral("Features")).toInt();
    return true;
}

bool TOperationSecurity::CopyUserPermitions(int pSourceUser_ID, int pDestUser_ID)
{
    const QString sql = QStringLiteral("  Update A set A.Folder_perm= B.Folder_perm ,  A.Doc_Perm=B.Doc_Perm   from  \t"
                                       "SecFolderDoc as A inner join SecFolderDoc as B \t"
                                       "on ((A.Folder_Id=B.Folder_ID)and ( A.Doc_Id=B.Doc_Id))  where  "
                                       "(A.[User_Id] = %1)and (B.[User_Id] = %2)")
                            .arg(pDestUser_ID)
                            .arg(pSourceUser_ID);
    if (m_conn.Exec(sql))
        return true;
    ErrorMsg = m_conn.ErrorMessage();
    return false;
}
