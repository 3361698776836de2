#pragma once

#include "client/masterdata/lists/ListDesign.h"

#include <QString>

class DataSet;

// The rules of the laboratory's departments (LabProcs) and their users (LabUsers), without
// widgets. The database is seeded with the departments 1 to 10, which the order statuses name.

ListDesign LabProcsListDesign();

// The refusal of a user that the department has already.
inline constexpr int DuplicateLabUserMessage = 12;

// After the list's own checks, before a department is posted: 2 for a seeded department that
// may not change (an id below 9), else 0.
int LabProcSaveRefusal(const DataSet &departments);

// Before a department is deleted, once the right is checked: 2 for a seeded department (an id
// up to 10), else 0. A department that routes use is refused by the list's in-use test.
int LabProcDeleteRefusal(const DataSet &departments);

// The users of the department, and the users that may be chosen (not the ids 0 and 1).
QString LabUsersSql(qint64 procId);
// Takes the users off a department that is deleted, so that a later department of the same key
// does not inherit them.
QString LabUsersDeleteSql(qint64 procId);
QString LabUserChoicesSql();

// The criteria that find the user's account, for the name shown beside a user row.
QString LabUserNameCriteria(qint64 userId);
