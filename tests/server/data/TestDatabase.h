#pragma once

#include "tests/support/TempFolder.h"

#include <QString>

// A small database file with the Settings table as the schema defines it and a few tables of
// the kinds the helpers meet (number, text, Bit and Money columns).
class TestDatabase
{
public:
    TestDatabase();

    const QString &path() const { return m_path; }
    QString folder() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    QString m_path;
};
