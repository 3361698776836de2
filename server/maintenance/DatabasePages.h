#pragma once

#include <QtGlobal>

struct sqlite3;

// Takes the pages of a database copy as SQLite writes them: in any order, and a page may come
// again with new content. Errors travel as exceptions; the copy then stops.
class PageReceiver
{
public:
    virtual ~PageReceiver() = default;
    // pageNumber counts from 1; page holds the page size's bytes.
    virtual void write(quint32 pageNumber, const char *page) = 0;
    // Fills page with a page that write received before.
    virtual void read(quint32 pageNumber, char *page) = 0;
};

// Copies every page (of pageSize bytes, the source's page size) of the source connection's main
// database into the receiver with the backup API in one step: in one read transaction (the
// caller's own, when it holds one open), so the pages are one moment of the database while other
// connections read and write on. Throws BackupFileError, or what the receiver threw. Answers the
// page count.
quint32 CopyDatabasePages(sqlite3 *source, quint32 pageSize, PageReceiver &receiver);
