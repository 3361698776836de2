/*
 * Checks that lists of string fields join into one wire text and split back into the same lists.
 * Items are separated by ';' and fields by ':', and separators, '%' and non-ASCII characters
 * inside a field are percent-encoded, non-ASCII as UTF-8 bytes. The item count read from the wire
 * must equal the list's size.
 */
#include "foundation/utils/ListArguments.h"

#include <gtest/gtest.h>

namespace {

// One case: its trace label, the lists as fields, and the exact text expected on the wire.
struct ListCase {
    const char *what;
    QList<QStringList> items;
    const char *wire;
};

// Each list as the client sends it, byte for byte, and back as the server reads it.
TEST(ListArguments, TravelAsTheirItemsAndFieldsAndReadBackWhole)
{
    const ListCase cases[] = {
        {"no items", {}, ""},
        {"one item of one field", {{"17"}}, "17"},
        {"reception steps", {{"2", "945", "20261213"}, {"4", "1010", "20261213"}}, "2:945:20261213;4:1010:20261213"},
        {"a tooth's columns", {{"Material_id", "4"}, {"Is_DisLocated", "0"}}, "Material_id:4;Is_DisLocated:0"},
        {"stock lines", {{"12", "-3.5000"}, {"7", "0.2500"}}, "12:-3.5000;7:0.2500"},
        {"an empty field", {{"11", ""}, {"12", "x"}}, "11:;12:x"},
        {"remarks holding the separators", {{"21", "a;b:c 50%"}}, "21:a%3Bb%3Ac%2050%25"},
        {"Arabic remarks", {{"11", "لون"}}, "11:%D9%84%D9%88%D9%86"},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString wire = QString::fromUtf8(c.wire);
        EXPECT_EQ(JoinListArgument(c.items), wire);
        EXPECT_EQ(SplitListArgument(wire), c.items);
        EXPECT_EQ(ListArgumentCount(wire), c.items.size());
    }
    // A single empty field joins to the same empty text as no items, so this list cannot make the
    // round trip.
    EXPECT_EQ(JoinListArgument({{""}}), QString()) << "one empty field is the empty list";
    // ";;" counts as three items, because the count is taken from the separators without parsing
    // the fields.
    EXPECT_EQ(ListArgumentCount(QStringLiteral(";;")), 3) << "counted before it is split";
}

} // namespace
