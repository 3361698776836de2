/*
 * Tests grid columns on both Tx60DBGrid and Tx11dbGrid: typed tests run each case once per kind
 * through GridFixture, and the plain tests cover defaults that differ between the kinds. A column
 * keeps two language sides, the _a and _e field names, captions, fonts and alignments. The grid's
 * bidi mode picks which side becomes the column's working field name and caption. That rebinding
 * happens on each mode change, but it is held back until loaded() ends the grid's loading. Other
 * cases cover missing fields, hidden widths, automatic versus customised columns, Assign, and the
 * JSON written by SaveToStream and read by LoadFromStream or from files.
 */
#include "tests/foundation/grids/GridTestSupport.h"

#include "tests/support/TempFolder.h"

#include <QJsonDocument>

namespace {

// The Arabic caption that is set before a field name, to show that the later field name does not
// replace it.
const QString ArabicTitle = QStringLiteral("رقم الطلب");

template <typename Grid>
class ColumnsTest : public GridFixture<Grid>
{
};

using GridKinds = ::testing::Types<Tx60DBGrid, Tx11dbGrid>;
// Each TYPED_TEST below runs twice, with TypeParam and the fixture's grid first a Tx60DBGrid, then
// a Tx11dbGrid.
TYPED_TEST_SUITE(ColumnsTest, GridKinds);

TYPED_TEST(ColumnsTest, ColumnsFollowTheLanguageBothWaysAlsoWithTheDatasetOpen)
{
    this->addStandardColumns();
    this->open();
    EXPECT_EQ(this->cell(0, 1), "Center 1");
    EXPECT_EQ(this->title(1), "Center");

    // The form's direction reaches the grid's biDiMode, and with the dataset open the cells switch
    // to the Arabic field and the title to the Arabic caption at once; turning back restores the
    // English side.
    this->form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(this->grid->biDiMode(), bdRightToLeft);
    EXPECT_EQ(this->cell(0, 1), QStringLiteral("مركز 1"));
    EXPECT_EQ(this->title(1), QStringLiteral("المركز"));

    this->form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(this->cell(2, 1), "Center 3");
    EXPECT_EQ(this->title(1), "Center");
}

TYPED_TEST(ColumnsTest, OpeningTheDatasetOfAnArabicFormShowsTheArabicSide)
{
    // Columns made while the grid was left-to-right, language set while the grid was loading.
    this->addStandardColumns();
    // The language is set before the dataset and source are attached; once loaded() is called, the
    // first cells and titles are already on the Arabic side.
    this->form.setLayoutDirection(Qt::RightToLeft);
    this->centers.open();
    this->grid->setDataSource(&this->source);
    this->grid->loaded();
    EXPECT_EQ(this->cell(1, 1), QStringLiteral("مركز 2"));
    EXPECT_EQ(this->title(0), QStringLiteral("الرقم"));
}

TYPED_TEST(ColumnsTest, SettingTheSameLanguageStillRebindsButNotWhileLoading)
{
    TxColumn *column = this->addColumn("CenterNameA", "CenterNameE");
    this->centers.open();
    this->grid->setDataSource(&this->source);

    // A screen changing the working field directly is put right by the next rebinding.
    column->setFieldName("Amount");
    // Before loaded(), even a mode change leaves the working field as the screen set it.
    this->grid->setBiDiMode(bdLeftToRight);
    EXPECT_EQ(column->FieldName(), "Amount") << "no rebinding while the grid loads";

    this->grid->loaded();
    column->setFieldName("Amount");
    // After loaded(), setting the same left-to-right mode still rebinds from the English side,
    // which replaces Amount with CenterNameE.
    this->grid->setBiDiMode(bdLeftToRight);
    EXPECT_EQ(column->FieldName(), "CenterNameE");
}

TYPED_TEST(ColumnsTest, ABlankCaptionSideKeepsTheOtherLanguagesTitle)
{
    // Both sides of the first column name the same field, and only the English side has a caption.
    this->addColumn("Center_id", "Center_id", QString(), "Order ID");
    this->addColumn("CenterNameA", "CenterNameE");
    this->open();
    this->grid->setBiDiMode(bdRightToLeft);
    if (this->grid->kind() == GridKind::Tx11) {
        // Here a field name set on a side captions that side when it has no caption.
        EXPECT_EQ(this->title(0), "Center_id");
        return;
    }
    // On Tx60DBGrid, the empty Arabic caption falls back to the English one, Order ID.
    EXPECT_EQ(this->title(0), "Order ID");
    // Never captioned: the field's display label (or name) shows.
    this->centers.fieldByName("CenterNameA").setDisplayLabel(QStringLiteral("اسم المركز"));
    // The label is set after the grid opened, and the title still shows it.
    EXPECT_EQ(this->title(1), QStringLiteral("اسم المركز"));
}

TYPED_TEST(ColumnsTest, AMissingFieldLeavesItsColumnEmpty)
{
    // An unknown field leaves its column with no field, no tab stop and its field name as the
    // title, while the next column still shows its own field.
    this->addColumn("NoSuchField", "NoSuchField");
    this->addColumn("CenterNameA", "CenterNameE");
    this->open();
    EXPECT_EQ(this->grid->Columns()[0]->field(), nullptr);
    EXPECT_EQ(this->cell(0, 1), "Center 1") << "later columns keep their places";
    EXPECT_FALSE(this->grid->isTabStop(0));
    EXPECT_EQ(this->title(0), "NoSuchField");
}

TYPED_TEST(ColumnsTest, HiddenColumnReadsMinusOneAndKeepsItsIndex)
{
    this->addStandardColumns();
    this->open();
    TxColumn *column = this->grid->Columns()[1];
    column->setWidth(90);
    EXPECT_EQ(column->Width(), 90);
    // Hidden, the column reads width -1 and its header section is hidden, but it keeps its place:
    // column 2 stays at index 2, and showing it again gives back 90.
    column->setVisible(false);
    EXPECT_EQ(column->Width(), -1);
    EXPECT_TRUE(this->grid->horizontalHeader()->isSectionHidden(1));
    EXPECT_EQ(this->grid->Columns()[2]->Index(), 2);
    column->setVisible(true);
    EXPECT_EQ(column->Width(), 90);
}

TYPED_TEST(ColumnsTest, WithoutColumnsTheGridShowsEveryVisibleFieldInEitherLanguage)
{
    this->centers.open();
    // Hiding Notes before the source is attached takes it out of the automatic columns.
    this->centers.fieldByName("Notes").setVisible(false);
    this->grid->setDataSource(&this->source);
    this->form.setLayoutDirection(Qt::RightToLeft);
    this->show();
    TxDBGridColumns &columns = this->grid->Columns();
    ASSERT_EQ(columns.Count(), 6);
    EXPECT_EQ(columns.State(), csDefault);
    // Automatic columns keep the field they were made for even right-to-left, they are not written
    // out, and they disappear when the dataset closes.
    EXPECT_EQ(columns[2]->FieldName(), "CenterNameE") << "automatic columns keep their fields in Arabic";
    EXPECT_EQ(this->cell(0, 2), "Center 1");
    EXPECT_TRUE(columns.WriteColumns().isEmpty());

    this->centers.close();
    EXPECT_EQ(columns.Count(), 0);
}

TYPED_TEST(ColumnsTest, CustomizingMakesAColumnPerFieldThatKeepsItsFieldInBothLanguages)
{
    this->open();
    // Customising turns the automatic columns into stored ones, one per dataset field, which keep
    // their field after a switch to right-to-left; going back to csDefault makes them unstored
    // again.
    this->grid->Columns().setState(csCustomized);
    ASSERT_EQ(this->grid->Columns().Count(), this->centers.fieldCount());
    EXPECT_TRUE(this->grid->Columns()[2]->IsStored());
    this->grid->setBiDiMode(bdRightToLeft);
    EXPECT_EQ(this->grid->Columns()[2]->FieldName(), "CenterNameE");
    this->grid->Columns().setState(csDefault);
    EXPECT_EQ(this->grid->Columns().State(), csDefault);
    EXPECT_FALSE(this->grid->Columns()[0]->IsStored()) << "the grid shows the dataset's fields again";
}

TEST(Tx60Columns, NewColumnDefaults)
{
    Tx60DBGrid grid;
    TxColumn *column = grid.Columns().Add();
    // A new Tx60DBGrid column: seven drop-down rows, the Arabic side right-aligned and the English
    // side left-aligned, only the English title font bold, and colours taken from the grid.
    EXPECT_EQ(column->DropDownRows(), 7);
    EXPECT_EQ(column->ButtonStyle(), cbsAuto);
    EXPECT_TRUE(column->Visible());
    EXPECT_EQ(column->BiDiField().Align_a(), taRightJustify);
    EXPECT_EQ(column->BiDiField().Align_e(), taLeftJustify);
    EXPECT_EQ(column->Title().Font_a(), grid.titleFont());
    EXPECT_FALSE(column->Title().Font_a().font.bold());
    EXPECT_TRUE(column->Title().Font_e().font.bold());
    EXPECT_EQ(column->Title().Alignment(), taLeftJustify);
    EXPECT_EQ(column->Color(), grid.color());
    EXPECT_EQ(column->Title().Color(), grid.fixedColor());
}

TEST(Tx11Columns, NewColumnDefaultsAlternateColoursAndCentreTitles)
{
    // A Tx11dbGrid column instead has a left-aligned Arabic side, a centred title, and cell and
    // title colours that alternate with position, so the second column differs from the first.
    Tx11dbGrid grid;
    TxColumn *first = grid.Columns().Add();
    TxColumn *second = grid.Columns().Add();
    EXPECT_EQ(first->BiDiField().Align_a(), taLeftJustify);
    EXPECT_EQ(first->BiDiField().Keyboard(), kxSystem);
    EXPECT_EQ(first->Title().Alignment(), taCenter);
    EXPECT_EQ(first->Title().Font().font.family(), "Microsoft Sans Serif");
    EXPECT_EQ(first->Title().Font().color, GridColors::Purple);
    EXPECT_TRUE(first->Title().Font_e().font.bold());
    EXPECT_EQ(first->Color(), GridColors::White);
    EXPECT_EQ(second->Color(), GridColors::LightGrey);
    EXPECT_EQ(first->Title().Color(), 13168890u);
    EXPECT_EQ(second->Title().Color(), 11853030u);

    // A field name also captions an empty title side.
    first->BiDiField().setFieldName_e("Order_id");
    EXPECT_EQ(first->Title().Caption_e(), "Order_id");
    // Setting the caption before the field name keeps it: a side's caption follows its field name
    // only while that caption is empty.
    first->Title().setCaption_a(ArabicTitle);
    first->BiDiField().setFieldName_a("Order_id");
    EXPECT_EQ(first->Title().Caption_a(), ArabicTitle);
}

TEST(ColumnSides, AnEmptyFieldNameEmptiesTheListGridsColumnButNotTheFooterGrids)
{
    Tx60DBGrid list;
    Tx11dbGrid footer;
    // Both kinds go through the same steps, with only the English side named, then loaded and
    // turned right-to-left. Tx60DBGrid takes the empty Arabic name as its field, while Tx11dbGrid
    // keeps CenterNameE.
    for (TxCustomDBGrid *grid : {static_cast<TxCustomDBGrid *>(&list), static_cast<TxCustomDBGrid *>(&footer)}) {
        TxColumn *column = grid->Columns().Add();
        column->BiDiField().setFieldName_e("CenterNameE");
        grid->loaded();
        grid->setBiDiMode(bdRightToLeft);
        EXPECT_EQ(column->FieldName(), grid->kind() == GridKind::Tx60 ? QString() : QStringLiteral("CenterNameE"));
    }
}

TEST(ColumnSides, AssignCopiesTheWorkingValuesButNotTheLanguageSides)
{
    Tx60DBGrid grid;
    TxColumn *source = grid.Columns().Add();
    source->BiDiField().setFieldName_e("CenterNameE");
    source->BiDiField().setFieldName_a("CenterNameA");
    source->Title().setCaption_e("Center");
    source->setColor(0x00FF00);
    source->setWidth(77);
    source->setPickList({"a", "b"});

    TxColumn *copy = grid.Columns().Add();
    // The copy gets the working field name, caption, colour, width and pick list, but its language
    // sides stay empty.
    copy->Assign(*source);
    EXPECT_EQ(copy->FieldName(), "CenterNameE");
    EXPECT_EQ(copy->Title().Caption(), "Center");
    EXPECT_EQ(copy->Color(), 0x00FF00u);
    EXPECT_EQ(copy->Width(), 77);
    EXPECT_EQ(copy->PickList(), QStringList({"a", "b"}));
    EXPECT_TRUE(copy->BiDiField().FieldName_e().isEmpty());
    EXPECT_TRUE(copy->Title().Caption_e().isEmpty());
}

// Compares each stored property pair by pair, both language sides included; a count mismatch ends
// the helper before any indexing.
void ExpectSameColumns(const TxDBGridColumns &a, const TxDBGridColumns &b)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const TxColumn &x = *a[i];
        const TxColumn &y = *b[i];
        EXPECT_EQ(x.BiDiField().FieldName_a(), y.BiDiField().FieldName_a()) << i;
        EXPECT_EQ(x.BiDiField().FieldName_e(), y.BiDiField().FieldName_e()) << i;
        EXPECT_EQ(x.BiDiField().Align_a(), y.BiDiField().Align_a()) << i;
        EXPECT_EQ(x.BiDiField().Align_e(), y.BiDiField().Align_e()) << i;
        EXPECT_EQ(x.BiDiField().Font_a(), y.BiDiField().Font_a()) << i;
        EXPECT_EQ(x.BiDiField().Font_e(), y.BiDiField().Font_e()) << i;
        EXPECT_EQ(x.BiDiField().Keyboard(), y.BiDiField().Keyboard()) << i;
        EXPECT_EQ(x.Title().Caption_a(), y.Title().Caption_a()) << i;
        EXPECT_EQ(x.Title().Caption_e(), y.Title().Caption_e()) << i;
        EXPECT_EQ(x.Title().Font_a(), y.Title().Font_a()) << i;
        EXPECT_EQ(x.Title().Font_e(), y.Title().Font_e()) << i;
        EXPECT_EQ(x.Title().Alignment(), y.Title().Alignment()) << i;
        EXPECT_EQ(x.Width(), y.Width()) << i;
        EXPECT_EQ(x.Visible(), y.Visible()) << i;
        EXPECT_EQ(x.ButtonStyle(), y.ButtonStyle()) << i;
        EXPECT_EQ(x.PickList(), y.PickList()) << i;
        EXPECT_EQ(x.AutoSize(), y.AutoSize()) << i;
    }
}

TYPED_TEST(ColumnsTest, ColumnsWrittenAndReadBackAreTheSame)
{
    this->addStandardColumns();
    TxColumn *name = this->grid->Columns()[1];
    name->BiDiField().setAlign_a(taCenter);
    name->BiDiField().setFont_a({QFont(QStringLiteral("Tahoma"), 11, QFont::Bold), 0x0000FF});
    name->BiDiField().setKeyboard(kxBiDiMode);
    name->Title().setAlignment(taCenter);
    name->setWidth(123);
    name->setButtonStyle(cbsEllipsis);
    name->setPickList({QStringLiteral("أ"), "B"});
    name->setAutoSize(true);
    this->grid->Columns()[2]->setVisible(false);

    // The stream is JSON with a Columns array, each column an array of name and value pairs;
    // column 1's first pair must be ButtonStyle, matching the order in which properties are
    // written.
    const QByteArray stream = this->grid->Columns().SaveToStream();
    const QJsonArray pairs = QJsonDocument::fromJson(stream).object()["Columns"].toArray()[1].toArray();
    ASSERT_FALSE(pairs.isEmpty());
    EXPECT_EQ(pairs[0].toArray()[0].toString(), "ButtonStyle") << "properties in the forms' order";

    TypeParam other;
    other.Columns().LoadFromStream(stream);
    // Resetting these on the original keeps the comparison from failing on values that the list
    // grid never wrote.
    if (this->grid->kind() == GridKind::Tx60) {
        // The list grid has no keyboard or auto size to store.
        name->BiDiField().setKeyboard(kxSystem);
        name->setAutoSize(false);
    }
    ExpectSameColumns(this->grid->Columns(), other.Columns());
}

TYPED_TEST(ColumnsTest, ABadStreamIsRefusedAndChangesNothing)
{
    this->addStandardColumns();
    // Text that is not JSON, a wrong value type, an unknown property, a pair without a value and a
    // Columns that is not an array must each be refused with a message and leave the three columns
    // as they were.
    for (const char *bad : {"not json", R"({"Columns": [[["Width", "wide"]]]})", R"({"Columns": [[["Colour", 1]]]})",
                            R"({"Columns": [[["Visible"]]]})", R"({"Columns": 5})"}) {
        EXPECT_FALSE(ErrorOf([&] { this->grid->Columns().LoadFromStream(bad); }).isEmpty()) << bad;
        EXPECT_EQ(this->grid->Columns().Count(), 3) << bad;
        EXPECT_EQ(this->grid->Columns()[1]->BiDiField().FieldName_e(), "CenterNameE");
    }
}

TEST(ColumnsFile, SavedAndLoadedThroughAFile)
{
    TempFolder folder;
    Tx11dbGrid grid;
    // Round trip through a file in a temporary folder; loading a file that does not exist must be
    // refused with a message.
    grid.Columns().Add()->BiDiField().setFieldName_e("Order_id");
    grid.Columns().SaveToFile(folder.filePath("columns.json"));
    Tx11dbGrid other;
    other.Columns().LoadFromFile(folder.filePath("columns.json"));
    ASSERT_EQ(other.Columns().Count(), 1);
    EXPECT_EQ(other.Columns()[0]->BiDiField().FieldName_e(), "Order_id");
    EXPECT_FALSE(ErrorOf([&] { other.Columns().LoadFromFile(folder.filePath("missing.json")); }).isEmpty());
}

} // namespace
