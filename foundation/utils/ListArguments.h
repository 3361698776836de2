#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list that a remote method takes as one text argument: its items joined by ";", the fields of
// an item joined by ":", and the empty text for the empty list. Each field travels
// percent-encoded (UTF-8), so that a free text may hold the separators; numbers and column names
// are their own encoding. A list of one item of one empty field reads back as the empty list.

QString JoinListArgument(const QList<QStringList> &items);

// How many items the text holds, counted without splitting it (0 for the empty text).
qsizetype ListArgumentCount(const QString &text);

// The items of the text, each split into its fields and decoded; none for the empty text.
QList<QStringList> SplitListArgument(const QString &text);
