#pragma once

// The name of a VFS (registered on first use) that reads a main database file ahead in large
// blocks when it is read in order, and page by page otherwise; everything else is the platform's
// own VFS. A block is kept only while the connection's locks stay as they are, that is within one
// read transaction, where the pages SQLite reads from the database file do not change: a
// checkpoint only writes pages that the transaction reads from the write-ahead log.
const char *ReadAheadVfsName();
