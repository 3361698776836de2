#pragma once

#include "platform/core/Errors.h"
#include "platform/report/PreparedReport.h"

class QPrinter;

// Printing could not start: no printer is set up (a native printer without a name), or the
// printer did not start.
class PrinterNotStarted : public AppError
{
public:
    // The printer's name, or the file that a PDF printer writes; empty when none is set up.
    explicit PrinterNotStarted(const QString &printer);

    const QString &printer() const { return m_printer; }

private:
    QString m_printer;
};

// Prints the pages as the printer is set up: its page range (all pages unless a range is
// chosen), its copy count and collation. A printer that cannot make copies itself (a PDF
// file) gets each page as many times as copies are asked for. Throws PrinterNotStarted when
// printing cannot start, AppError when a page cannot be begun.
void PrintReport(const PreparedReport &report, QPrinter &printer);
