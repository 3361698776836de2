#pragma once

class QLineEdit;
class QChar;

// Hides what is typed in the edit behind the given character ("#" at login, "*" in the
// user editors); the platform's own mask character differs.
void SetPasswordMask(QLineEdit *edit, QChar mask);
