#pragma once

#include <QString>

// The refusal, in both languages, of a call of a session whose account may no longer log in.
// (The refusals of a session that has not logged in and of a right the user lacks are the
// client's too: SharedRefusals.h.)
QString AccountGoneText();
