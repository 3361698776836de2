#pragma once

#include <QString>

// The refusals of a call that does not reach its method, each in both languages: a session that
// has not logged in, a session whose account may no longer log in, and an account method whose
// right the user lacks (the account methods' own text). The client shows the first and the last
// in its own language alone (ServerErrorText).
QString NotLoggedInText();
QString AccountGoneText();
QString NoTaskPermissionText();
