#pragma once

#include "platform/report/PreparedReport.h"

class QPrinter;

// Prints the pages as the printer is set up: its page range (all pages unless a range is
// chosen), its copy count and collation. A printer that cannot make copies itself (a PDF
// file) gets each page as many times as copies are asked for. Throws AppError when printing
// cannot start or a page cannot be begun.
void PrintReport(const PreparedReport &report, QPrinter &printer);
