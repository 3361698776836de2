#pragma once

#include <QHash>
#include <QString>

// The refusals that the schema's SQL triggers raise (sql/*.sql, RAISE(ABORT, '...')), which SQL
// can say in English alone: each English text with its Arabic twin, by which the server sends
// such a refusal in both languages (db::SetTriggerTextTwins). A database made by an older build
// keeps its triggers, so a text once raised keeps its twin here.
const QHash<QString, QString> &TriggerTextTwins();
