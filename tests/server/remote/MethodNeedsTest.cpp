#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/ServerMethods.h"
#include "server/security/TableWriters.h"
#include "tests/server/support/MethodDocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// A method that states no need is never served: the table refuses it, as it refuses a method
// added twice, and neither refusal changes what the table holds.
TEST(MethodNeeds, TheTableRefusesAMethodThatStatesNoNeed)
{
    Tx11AdoConnection unconnected;
    ServerMethodTable table(unconnected);
    const RemoteDispatcher::Handler answer = [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(true));
    };
    static constexpr RemoteMethod<> Read{"TProbe", "Read"}, Write{"TProbe", "Write"}, Count{"TProbe", "Count"};
    EXPECT_THROW(table.addMethod(Read, MethodNeed(), answer), std::logic_error);
    EXPECT_THROW(table.addBatched(Write, MethodNeed(), answer), std::logic_error);
    table.addMethod(Count, MethodNeed::login(), answer);
    EXPECT_THROW(table.addMethod(Count, MethodNeed::noLogin(), answer), std::logic_error);
    EXPECT_EQ(table.declarations().keys(), QStringList{"TProbe.Count"});

    const RemoteDispatcher dispatcher = table.takeDispatcher();
    RemoteSession anonymous("probe");
    const auto failure = [&](const char *method) {
        const RemoteReply reply = dispatcher.dispatch(anonymous, {1, "TProbe", method, {}}, {});
        return reply.failure ? EnglishLineOf(reply.failure->message) : QStringLiteral("(answered)");
    };
    EXPECT_EQ(failure("Read"), QStringLiteral("Unknown method TProbe.Read."));
    EXPECT_EQ(failure("Count"), QStringLiteral("Not logged in.")) << "the refused second need is not taken";
}

// docs/remote-protocol.md's method table lists every method that the server serves, once, with
// the need, the forms of its arguments and the batch that it declares, and no other method.
TEST(MethodNeeds, TheMethodTableStatesEveryDeclaration)
{
    const QMap<QString, ServerMethodTable::Declaration> declared = ServerMethodDeclarations();
    QStringList documented;
    for (const DocumentedMethod &method : RemoteProtocolMethods()) {
        SCOPED_TRACE(method.name.toStdString());
        EXPECT_FALSE(documented.contains(method.name)) << "documented twice";
        documented << method.name;
        const auto declaration = declared.constFind(method.name);
        if (declaration == declared.cend()) {
            ADD_FAILURE() << "documented, but the server has no such method";
            continue;
        }
        const QString need = declaration->need.describe();
        EXPECT_TRUE(StatesNeed(method.needs, need))
            << "documented \"" << method.needs.toStdString() << "\", declared \"" << need.toStdString() << "\"";
        QList<WireForm> documentedForms;
        for (const QString &argument : method.arguments)
            documentedForms << DocumentedForm(argument);
        EXPECT_EQ(documentedForms, QList<WireForm>(declaration->arguments.begin(), declaration->arguments.end()));
        EXPECT_EQ(method.batch, declaration->batched);
    }
    for (const QString &name : declared.keys())
        EXPECT_TRUE(documented.contains(name)) << name.toStdString() << " is served but not in the method table";
}

// The server registers every method that foundation/vocabulary/RemoteMethods.h declares, which
// the client's proxies may call, and only those, each by its declaration.
TEST(MethodNeeds, TheServerServesEveryDeclaredMethod)
{
    const QMap<QString, ServerMethodTable::Declaration> served = ServerMethodDeclarations();
    QStringList declared;
    for (const RemoteMethodSignature &method : AllRemoteMethods) {
        const QString name = QString::fromLatin1(method.className) + QLatin1Char('.') + method.methodName;
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(declared.contains(name)) << "declared twice";
        declared << name;
        const auto registered = served.constFind(name);
        ASSERT_NE(registered, served.cend()) << "declared, but the server does not serve it";
        EXPECT_TRUE(std::ranges::equal(registered->arguments, method.arguments));
    }
    for (const QString &name : served.keys())
        EXPECT_TRUE(declared.contains(name)) << name.toStdString() << " is served but not in AllRemoteMethods";
}

// docs/security.md's rules per method name only methods that the server serves, each with the need
// it declares, and give the rule of every method that checks its own.
TEST(MethodNeeds, TheRulesPerMethodAreThoseOfTheDeclarations)
{
    const QMap<QString, ServerMethodTable::Declaration> declared = ServerMethodDeclarations();
    QStringList withRule;
    for (const DocumentedRule &rule : SecurityMethodRules()) {
        for (const QString &written : rule.methods) {
            SCOPED_TRACE(written.toStdString());
            QStringList matches;
            for (const QString &name : declared.keys()) {
                if (name == written || name.endsWith(QLatin1Char('.') + written))
                    matches << name;
            }
            if (matches.size() != 1) {
                ADD_FAILURE() << "names " << matches.size() << " served methods; it must name one";
                continue;
            }
            withRule << matches.first();
            const QString need = declared.value(matches.first()).need.describe();
            EXPECT_TRUE(StatesNeed(rule.needs, need)) << "declared \"" << need.toStdString() << "\"";
        }
    }
    for (auto method = declared.cbegin(); method != declared.cend(); ++method) {
        const bool ownRule = method->need.kind() == MethodNeed::Kind::OwnRule;
        EXPECT_TRUE(!ownRule || withRule.contains(method.key()))
            << method.key().toStdString() << " has no rule in security.md";
    }
}

// docs/security.md's rules per table are the server's table of writers: every table it writes
// rights for is documented with the same screens, and every table documented as refused (an
// order's rows among them) has no writers at all.
TEST(MethodNeeds, ThePerTableRulesAreThoseOfTheTableWriters)
{
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    QStringList documented;
    for (const DocumentedTableWriters &row : SecurityTableWriters()) {
        for (const QString &table : row.tables) {
            SCOPED_TRACE(table.toStdString());
            EXPECT_FALSE(documented.contains(table)) << "documented twice";
            documented << table;
            const TableWriters *writers = WritersOf(table);
            if (row.add.isEmpty() && row.edit.isEmpty() && row.remove.isEmpty() && !row.administration) {
                EXPECT_EQ(writers, nullptr) << "documented as refused, but the server lets screens write it";
                continue;
            }
            ASSERT_NE(writers, nullptr) << "documented with writers, but the server refuses it";
            EXPECT_EQ(writers->administration, row.administration);
            EXPECT_EQ(sorted(writers->add), sorted(row.add));
            EXPECT_EQ(sorted(writers->edit), sorted(row.edit));
            EXPECT_EQ(sorted(writers->remove), sorted(row.remove));
        }
    }
    for (const char *table : {"Orders", "Work_Order", "LabTest_Details", "Order_details", "Order_History",
                              "TechHistory"})
        EXPECT_TRUE(documented.contains(QLatin1String(table))) << table << " has no rule in security.md";
    for (const TableWriters &writers : ClientTableWriters())
        EXPECT_TRUE(documented.contains(QLatin1String(writers.table)))
            << writers.table << " has writers but no rule in security.md";
}

} // namespace
