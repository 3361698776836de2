#pragma once

#include <QString>

// Refusals that both programs say, each worded here once. The server sends one in both
// languages; a screen shows the line of the interface's language; and the client knows the
// server's refusal by this same text (ServerErrorText).
struct SharedRefusal {
    QString english;
    QString arabic;

    // English, then Arabic on the next line, as the server sends it.
    QString inBothLanguages() const;
    // The line of the interface's language, as a screen shows it.
    QString shown() const;
};

// A call of a session that has not logged in.
SharedRefusal NotLoggedInRefusal();

// A task that the user's rights do not allow: a screen's right, or an administration right that
// an account method needs.
SharedRefusal NoPermissionRefusal();
// The same, naming the task: "...: <task>."
SharedRefusal NoPermissionRefusal(const QString &taskE, const QString &taskA);
// The account screens' refusal to a user who may not edit permissions.
SharedRefusal EditPermissionsRefusal();
// The groups and users screen's refusal to add or delete a group or a user without the right.
SharedRefusal GroupsUsersRefusal();
// The deletion of the last user who may edit permissions, which the accounts' trigger raises.
SharedRefusal LastPermissionsEditorRefusal();

// An order denied without its reason, and one sent back without its message.
SharedRefusal DeniedReasonMissingRefusal();
SharedRefusal BackMessageMissingRefusal();
// An order that has vouchers not deleted, which is not deleted (OrderHasVouchersErrorCode).
SharedRefusal OrderHasVouchersRefusal();
// A patient work order saved with neither of the patient's names.
SharedRefusal IncorrectPatientNameRefusal();

// A centre's balance asked for a year without its month, or a month without its year.
SharedRefusal YearWithoutMonthRefusal();
