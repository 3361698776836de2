#include "foundation/dataaware/Tx11dbText.h"

#include "tests/foundation/dataaware/DataAwareFixtures.h"
#include "tests/support/QtPrinters.h"

namespace {

// Centres with a name in each language and fields of the types the edits treat apart.
DataPacket CentresPacket()
{
    DataPacket packet;
    packet.fields = {
        {"Center_id", FieldType::Integer, 0, true, false, true},
        {"Name_a", FieldType::String, 40},
        {"Name_e", FieldType::String, 40},
        {"Balance", FieldType::Money},
        {"Rate", FieldType::Float},
        {"Code", FieldType::String, 6, false, true, false},
        {"Active", FieldType::Boolean},
        {"Vip", FieldType::String, 5},
    };
    const auto money = [](const char *text) { return QVariant::fromValue(Money::fromString(text)); };
    packet.rows = {
        {qlonglong(1), "الشمال", "North", money("120.5"), 0.5, "N1", true, "yes"},
        {qlonglong(2), "الجنوب", "South", money("0"), 1.25, "S2", false, "No"},
    };
    return packet;
}

class DataAwareControls : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        provider.table = CentresPacket();
        orders.close();
        orders.open();
    }

    DataSet &centres = orders;
};

TEST_F(DataAwareControls, TextShowsTheFieldOfTheFormsLanguage)
{
    auto *name = add(new Tx11dbText(&window));
    name->setDataSource(source);
    name->setDataField_a("Name_a");
    name->setDataField_e("Name_e");
    EXPECT_EQ(name->caption(), "North");
    centres.next();
    EXPECT_EQ(name->caption(), "South");

    window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(name->caption(), "الجنوب");
    centres.first();
    EXPECT_EQ(name->caption(), "الشمال");

    name->setDataField_e("");
    window.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(name->caption(), "الشمال") << "a blank name of the new language keeps the field shown";

    centres.close();
    EXPECT_EQ(name->caption(), "");
}

} // namespace
