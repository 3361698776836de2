#pragma once

#include "foundation/vocabulary/RemoteMethods.h"

#include <QList>
#include <QString>
#include <QStringList>

// The docs' tables of the remote methods, as the tests that hold them to the server read them.

// A row of the table under "## Methods" in docs/remote-protocol.md.
struct DocumentedMethod {
    QString name;          // "Class.Method"
    QStringList arguments; // as written ("TableName (L)"); none for "none"
    QString needs;
    bool batch = false;
};

QList<DocumentedMethod> RemoteProtocolMethods();
// The form of an argument as the table writes it: "(L)", "(UL)", "(P...)", "(Boolean)", "(money)"
// or "(bytes)" after its name, an integer without any of them.
WireForm DocumentedForm(const QString &argument);

// A row of the table under "### Per method" in docs/security.md.
struct DocumentedRule {
    QStringList methods; // as written, "Method" or "Class.Method"
    QString needs;
};

QList<DocumentedRule> SecurityMethodRules();

// A row of the table of tables under "### Per table" in docs/security.md: the tables it names and
// the screens whose "Add", "Edit" and "Delete" rights let a client statement write them (none:
// refused; "*": every user), or the administration rights.
struct DocumentedTableWriters {
    QStringList tables;
    QStringList add;
    QStringList edit;
    QStringList remove;
    bool administration = false;
};

QList<DocumentedTableWriters> SecurityTableWriters();

// Whether a Needs cell states the need described: its first clause, up to a ";" or ":", is that
// description.
bool StatesNeed(const QString &cell, const QString &description);
