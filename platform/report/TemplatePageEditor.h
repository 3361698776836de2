#pragma once

#include <QString>

class QWidget;

// Opens the editor of a one-page template: the page at its real size with the template's objects
// where they print, moved and resized with the mouse and the arrow keys in whole millimetres.
// Save writes the template file back; Cancel and Esc leave it as it was. A template that cannot
// be read or written is reported in a message box. True when the file was saved.
bool EditTemplatePage(const QString &templateFile, QWidget *parent = nullptr);
