#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a reference list is: the settings of one member of the family of reference-list screens.
// Rules read it without widgets; the forms build their grids, bars and messages from it.

// Where a refusal puts the focus; each form maps these onto its own controls.
enum class ListFocus { None, List, NameA, NameE };

// The check a row passes before it is posted, after a new row's key is fetched again.
enum class PostCheck {
    // Both names blank is refused; a blank name is filled from the other; then a name that
    // another row already has is refused.
    NamePair,
    // The same without the duplicate test.
    NamePairWithoutDuplicates,
    // An empty code (in nameA) is refused; a code of blanks passes.
    Code,
    None,
};

// The numbers of the screen's messages for each refusal and question; 0: the screen has none.
struct ListMessages
{
    int blank = 1;
    int duplicateA = 9;
    int duplicateE = 10;
    int inUse = 2;
    // The question before a deletion; 0 deletes without asking.
    int confirmDelete = 11;
};

// A message of the list's table, English first as every text pair is written.
struct ListMessage
{
    int number = 0;
    QString english;
    QString arabic;
};

// A table whose rows name a list's rows by key: a row that one of its columns holds is in use.
struct ListUsage
{
    QString table;
    QStringList columns;
};

// One column of a list's grid: its field and caption in each language, and its width.
struct ListColumn
{
    QString fieldA;
    QString fieldE;
    QString captionA;
    QString captionE;
    int width = 0;
    // The key column: read-only, centred, on the key's colour.
    bool key = false;
    // An amount: at the right edge in both languages, as numbers are written, and at least as
    // wide as the largest amount the books take.
    bool amount = false;
};

struct ListDesign
{
    // The rights' key (its "Open", "Add", "Edit" and "Delete").
    QString screenKey;
    QString providerName;
    // The form's objectName, which also names its section of the ini file.
    QString formName;
    QString captionA;
    QString captionE;
    QString table;
    QString keyField;
    // The name pair, or the code column in nameA.
    QString nameA = QStringLiteral("Name_a");
    QString nameE = QStringLiteral("Name_e");
    QString sql;
    PostCheck postCheck = PostCheck::NamePair;
    // Duplicates compare the typed name and the stored one trimmed; else exactly.
    bool trimmedNames = false;
    // A new row's key is fetched again when it is posted; off where the user types the key.
    bool refetchKey = true;
    ListMessages messages;
    QList<ListMessage> messageTexts;
    QList<ListUsage> usedBy;
    QList<ListColumn> columns;
};
