/*
 * Tests Tx60MsgHolder, which keeps items by numeric ID, each with two strings. It also tests
 * Tx60DataStore, which registers control properties under a section name. The holder fixture
 * parents the holder to a named QObject and fills it with IDs 5 and 1. A bad ID or index is shown
 * in a box naming the owner and the holder, and the call then aborts. AnswerBoxDuring clicks the
 * given button and reports the box's title, its text and whether the call aborted.
 */
#include "foundation/uiutils/MsgHolder.h"

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// IDs in the holder's stored order.
QList<qint32> ids(const Tx60MsgHolder &holder)
{
    QList<qint32> result;
    for (int i = 0; i < holder.Count(); ++i)
        result.append(holder.GetItemRec(i).ID);
    return result;
}

class HolderOnForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.setObjectName("OrdersList");
        holder->setObjectName("MSG1");
        // The items are given out of order to show that SetItems sorts them by ID.
        holder->SetItems({{5, "B", ""}, {1, "A", ""}});
    }

    QObject form;
    Tx60MsgHolder *holder = new Tx60MsgHolder(&form);
};

TEST_F(HolderOnForm, FillingSortsByIdAndLaterAddsAppend)
{
    EXPECT_EQ(holder->GetStrE(1), "A");
    EXPECT_EQ(holder->GetStrE(5), "B");
    EXPECT_EQ(holder->GetItemRec(0).ID, 1);
    holder->Add(3, "C", "");
    // Add appends without sorting, so 3 follows 5.
    EXPECT_EQ(ids(*holder), QList<qint32>({1, 5, 3}));
    EXPECT_EQ(holder->IndexOf(3), 2);
    // IndexOf answers -1 for an absent ID.
    EXPECT_EQ(holder->IndexOf(4), -1);
}

TEST_F(HolderOnForm, MissingIdOrPositionIsRefusedWithTheHolderNames)
{
    // GetStrE's message is prefixed with the owner and holder names, GetItemRec's with the holder
    // name only. Indexes 2 and -1 both lie outside the two items.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[this] { holder->GetStrE(9); }, "OrdersList.MSG1.GetStrE\r\nItem ID (9) not found."},
        {[this] { holder->GetItemRec(2); }, "MSG1.GetItemRec\r\nIndex (2) out of range."},
        {[this] { holder->GetItemRec(-1); }, "MSG1.GetItemRec\r\nIndex (-1) out of range."},
    };
    for (const auto &[call, message] : cases) {
        const BoxSeen seen = AnswerBoxDuring(call, "OK");
        EXPECT_EQ(seen.title, " Error ");
        EXPECT_EQ(seen.message, message);
        EXPECT_TRUE(seen.aborted);
    }
}

TEST_F(HolderOnForm, AddingAnExistingIdAsksWhetherToReplace)
{
    // No keeps "B" and Yes replaces it. Either way the count stays 2, because the ID is never
    // added twice.
    for (const QString answer : {"No", "Yes"}) {
        const BoxSeen seen = AnswerBoxDuring([this] { holder->Add(5, "new", ""); }, answer);
        EXPECT_EQ(seen.title, " Alert ");
        EXPECT_EQ(seen.message, "Item number 5 already exists. Do you want to replace ?");
        EXPECT_EQ(holder->GetStrE(5), answer == "Yes" ? "new" : "B");
        EXPECT_EQ(holder->Count(), 2);
    }
}

TEST_F(HolderOnForm, AssignCopiesInTheSourcesOrder)
{
    Tx60MsgHolder copy;
    copy.Add(7, "old", "");
    // Assigning null leaves the items unchanged.
    copy.Assign(nullptr);
    EXPECT_EQ(ids(copy), QList<qint32>({7}));

    holder->Add(3, "C", "");
    // The copy takes the source's order 1, 5, 3 rather than sorting.
    copy.Assign(holder);
    EXPECT_EQ(ids(copy), QList<qint32>({1, 5, 3}));
    EXPECT_EQ(copy.GetStrE(3), "C");

    // Self-assignment must not clear the items.
    copy.Assign(&copy);
    EXPECT_EQ(ids(copy), QList<qint32>({1, 5, 3}));
}

TEST(Tx60DataStore, AcceptsOnlyPropertiesOfPlainTypes)
{
    QWidget form;
    form.setObjectName("Form1");
    Tx60DataStore store(&form);
    store.setObjectName("Store1");
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("edit1");
    auto *check = new QCheckBox(&form);
    auto *spin = new QDoubleSpinBox(&form);

    // Strings, integers, enums, booleans and doubles are accepted.
    store.AddControl(edit, "text");
    store.AddControl(edit, "maxLength");
    store.AddControl(edit, "echoMode");
    store.AddControl(check, "checked");
    store.AddControl(spin, "value");
    EXPECT_EQ(store.Count(), 5);

    // A font, a rect and an unknown property are each refused with a box naming the store and the
    // control, and the call aborts.
    for (const char *property : {"font", "geometry", "noSuchProperty"}) {
        const BoxSeen seen = AnswerBoxDuring([&] { store.AddControl(edit, property); }, "OK");
        EXPECT_EQ(seen.message, QString("Store1.AddControl ()\r\nedit1.%1: not of accepted data type.").arg(property));
        EXPECT_TRUE(seen.aborted);
    }
    EXPECT_EQ(store.Count(), 5);
}

TEST(Tx60DataStore, RegistrationsGoByNameOrWithTheirControl)
{
    QObject form;
    Tx60DataStore store(&form);
    auto named = std::make_unique<QLineEdit>();
    named->setObjectName("CustomerName");
    auto firstFlag = std::make_unique<QCheckBox>();
    auto secondFlag = std::make_unique<QCheckBox>();
    firstFlag->setObjectName("Flag");
    secondFlag->setObjectName("Flag");
    store.AddControl(firstFlag.get(), "checked");
    store.AddControl(named.get(), "text");
    store.AddControl(secondFlag.get(), "checked");

    // Finding and removing by name ignore letter case; CustomerName is the second registration, at
    // index 1.
    EXPECT_EQ(store.FindControl("customername"), 1);
    store.RemoveControl("CUSTOMERNAME");
    EXPECT_EQ(store.FindControl("CustomerName"), -1);

    // Two controls of one name: destroying the second must not drop the first's registration.
    secondFlag.reset();
    // Destroying a control drops only its own registration.
    EXPECT_EQ(store.Count(), 1);
    firstFlag->setObjectName("Kept");
    // The find uses the control's current name, so the rename is seen.
    EXPECT_EQ(store.FindControl("Kept"), 0);
    firstFlag.reset();
    EXPECT_EQ(store.Count(), 0);
}

TEST(Tx60DataStore, BlankSectionNameStandsForTheOwner)
{
    QObject form;
    form.setObjectName("Orders");
    Tx60DataStore store(&form);
    // Without a name of its own, the section name is the owner's object name; a name of spaces
    // counts as none.
    EXPECT_EQ(store.SectionName(), "Orders");
    store.SetSectionName("Grid");
    EXPECT_EQ(store.SectionName(), "Grid");
    store.SetSectionName("   ");
    EXPECT_EQ(store.SectionName(), "Orders");
}

} // namespace
