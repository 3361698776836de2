#pragma once

#include <QString>

// The boxes of the server's start-up. Each text also goes to the server's log, so that a
// server started from a shell or a service manager says what happened. On a machine without a
// display nobody could answer a box, so there the boxes are only logged; and once the server
// is ending no box shows.
void SetStartUpBoxesLoggedOnly(bool loggedOnly);

void ShowStartUpMessage(const QString &text);
void ShowStartUpError(const QString &text);
