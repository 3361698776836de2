/*
 * Answers the screen rules' lookups from a table the test fills beforehand, so the rules run
 * without a server. Each answer call stores a value under a text key built from the lookup's kind,
 * table, field and criteria. Each overridden lookup builds the same key, records it in the asked
 * list and returns the stored value, failing the test when the key was never stored. Keys must
 * match character for character, so criteria differing only in spacing are different lookups.
 */
#pragma once

#include "client/core/ScreenLookups.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

// The stand-in for the server in tests of screen rules: it answers the lookups it was given,
// notes every lookup asked, and fails the test on one it was not given.
class FakeScreenLookups : public ScreenLookups
{
public:
    void answerCount(const QString &table, const QString &criteria, int count)
    {
        // DCount takes no field, so its key carries an empty field between the commas, as in
        // "DCount(T, , C)".
        m_answers.insert(key("DCount", table, {}, criteria), count);
    }
    void answerLookup(const QString &table, const QString &field, const QString &criteria, const QVariant &value)
    {
        m_answers.insert(key("DLookup", table, field, criteria), value);
    }
    void answerNextId(const QString &table, const QString &field, const QString &criteria, const QVariant &value)
    {
        m_answers.insert(key("GetNextID", table, field, criteria), value);
    }

    void answerSum(const QString &table, const QString &field, const QString &criteria, Money sum)
    {
        // Sums are kept as text and parsed back by DSum, so a Money stored here returns through
        // its own string form.
        m_answers.insert(key("DSum", table, field, criteria), sum.toString());
    }

    // Every lookup asked, in order, as "Kind(table, field, criteria)".
    const QStringList &asked() const { return m_asked; }

    int DCount(const QString &table, const QString &criteria) override
    {
        return answer(key("DCount", table, {}, criteria)).toInt();
    }
    QVariant DLookup(const QString &table, const QString &field, const QString &criteria) override
    {
        return answer(key("DLookup", table, field, criteria));
    }
    QVariant GetNextID(const QString &table, const QString &field, const QString &criteria) override
    {
        return answer(key("GetNextID", table, field, criteria));
    }
    Money DSum(const QString &table, const QString &field, const QString &criteria) override
    {
        return Money::fromString(answer(key("DSum", table, field, criteria)).toString());
    }

private:
    static QString key(const char *kind, const QString &table, const QString &field, const QString &criteria)
    {
        return QStringLiteral("%1(%2, %3, %4)").arg(QLatin1String(kind), table, field, criteria);
    }

    QVariant answer(const QString &lookup)
    {
        m_asked.append(lookup);
        if (!m_answers.contains(lookup))
            ADD_FAILURE() << "unexpected lookup " << lookup.toStdString();
        // After the failure an unknown lookup answers 0, and the code under test goes on running.
        return m_answers.value(lookup, 0);
    }

    QHash<QString, QVariant> m_answers;
    QStringList m_asked;
};
