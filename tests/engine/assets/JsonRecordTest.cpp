/*
 * Checks that records survive the trip to JSON and back, and that bad input is reported while the
 * fields it hits keep their defaults. A test builds a json value, reads it into an Everything and
 * compares that with the record it expects. Read's return value tells of errors; the details
 * arrive as a list of strings, or in a JsonReadReport that also lists missing and unknown fields.
 * Because Read leaves a refused field as it was, the table-driven tests start each case from a
 * fresh record.
 */
#include "engine/assets/JsonRecord.h"

#include "tests/engine/assets/TestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

namespace
{
// Each value differs from the default in Everything, so a field that Write or Read dropped would
// make the round trip unequal. m_Ints is the one to watch: its default is {1, 2}, and the empty
// list has to replace it.
Everything FilledRecord()
{
    Everything r;
    r.m_Int = -42;
    r.m_Float = 0.1f;
    r.m_Bool = true;
    r.m_String = "Shock \"wave\" ✓";
    r.m_Vector2 = {-0.25f, 3.0f};
    r.m_Vector3 = {1.5f, -2.0f, 1e-3f};
    r.m_Color = Color::FromBytes(255, 128, 0, 64);
    r.m_Flavour = Flavour::SWEET;
    r.m_Tier = Tier::HIGH;
    r.m_Ints = {};
    r.m_Names = {"a", "", "c"};
    r.m_Wave = {2.5f, 3};
    r.m_Waves = {{4.0f, 1}, {0.75f, 9}};
    return r;
}
} // namespace

TEST(JsonRecordTest, WriteThenReadGivesTheSameRecord)
{
    const Everything original = FilledRecord();
    // Through text, as a tool writes a file and the game reads it.
    const json parsed = json::parse(JsonRecord::Write(original).dump(2));

    Everything read;
    std::vector<std::string> errors;
    EXPECT_TRUE(JsonRecord::Read(parsed, read, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(read, original);
}

TEST(JsonRecordTest, WrittenFilesReadWellForPeople)
{
    Everything r;
    r.m_Float = 0.1f;
    r.m_Color = Color::FromBytes(255, 128, 0);
    r.m_Flavour = Flavour::SOUR;
    const json written = JsonRecord::Write(r);

    // The float nearest to 0.1, widened to double, would print as 0.10000000149011612, so Write
    // has to pick the short number that still reads back as the same float.
    EXPECT_EQ(written["m_Float"].dump(), "0.1");
    EXPECT_EQ(written["m_Color"], "#FF8000");
    EXPECT_EQ(written["m_Flavour"], 1);
    EXPECT_EQ(written["m_Vector3"].dump(), "[1.0,2.0,3.0]");
    EXPECT_EQ(written["m_Wave"]["m_Count"], 1);
}

TEST(JsonRecordTest, ColoursReadFromHexOrComponents)
{
    struct Case
    {
        json value;
        Color expected;
    };
    // Hex digits are taken in either case, and alpha is optional in both forms: without it the
    // colour is opaque, while the 40 in the second case is 64 as a byte.
    const Case cases[] = {
        {"#FF8000", Color::FromBytes(255, 128, 0)},
        {"#ff800040", Color::FromBytes(255, 128, 0, 64)},
        {json::array({0.5, 0.25, 1}), Color(0.5f, 0.25f, 1.0f, 1.0f)},
        {json::array({0, 0, 0, 0}), Color::clear()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value.dump());
        Everything r;
        std::vector<std::string> errors;
        EXPECT_TRUE(JsonRecord::Read(json{{"m_Color", c.value}}, r, errors));
        EXPECT_EQ(r.m_Color, c.expected);
    }
}

TEST(JsonRecordTest, BadValuesAreNamedAndKeepTheDefault)
{
    struct Case
    {
        const char* field;
        json value;
        // The error must name the field (its full path) and show the bad value.
        const char* path;
        const char* shown;
    };
    // Several values sit just past what is allowed: m_Flavour takes 0 to 2 because its count is 3,
    // and 4294967296 is 2^32, too big for a 32-bit int.
    const Case cases[] = {
        {"m_Int", "ten", "m_Int", "\"ten\""},
        {"m_Int", 3.5, "m_Int", "3.5"},
        {"m_Int", 4294967296LL, "m_Int", "4294967296"},
        {"m_Float", "fast", "m_Float", "\"fast\""},
        {"m_Bool", 1, "m_Bool", "1"},
        {"m_String", 12, "m_String", "12"},
        {"m_Vector2", json::array({1, 2, 3}), "m_Vector2", "[1,2,3]"},
        {"m_Vector3", json::array({1, "y", 3}), "m_Vector3", "[1,\"y\",3]"},
        {"m_Color", "red", "m_Color", "\"red\""},
        {"m_Color", json::array({255, 128, 0}), "m_Color", "[255,128,0]"},
        {"m_Flavour", 3, "m_Flavour", "3"},
        {"m_Flavour", -1, "m_Flavour", "-1"},
        {"m_Ints", json::array({1, "two", 3}), "m_Ints[1]", "\"two\""},
        {"m_Names", "solo", "m_Names", "\"solo\""},
        {"m_Wave", json{{"m_Count", false}}, "m_Wave.m_Count", "false"},
        {"m_Waves", json::array({json{{"m_Speed", 1}}, json{{"m_Speed", "x"}}}), "m_Waves[1].m_Speed", "\"x\""},
    };
    const Everything defaults;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        Everything r;
        // In the m_String case this list holds the key twice. nlohmann::json keeps the first pair,
        // so the bad 12 is what gets read and "read anyway" is dropped.
        const json input = {{c.field, c.value}, {"m_String", "read anyway"}};
        std::vector<std::string> errors;
        EXPECT_FALSE(JsonRecord::Read(input, r, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(std::string(c.path) + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.shown), std::string::npos) << errors[0];

        // Only the bad field (or list) keeps its default; the good ones are read.
        Everything expected = defaults;
        if (std::string(c.field) != "m_String")
            expected.m_String = "read anyway";
        // A list is taken whole or not at all: [1, "two", 3] leaves m_Ints at {1, 2}, and the good
        // first wave in m_Waves is dropped along with the bad second one.
        EXPECT_EQ(r, expected);
    }
}

TEST(JsonRecordTest, EnumsWithoutACountTakeAnyInteger)
{
    Everything r;
    std::vector<std::string> errors;
    EXPECT_TRUE(JsonRecord::Read(json{{"m_Tier", 1}}, r, errors));
    EXPECT_EQ(r.m_Tier, Tier::HIGH);
    EXPECT_FALSE(JsonRecord::Read(json{{"m_Tier", "HIGH"}}, r, errors)) << "enums are written as integers";
}

TEST(JsonRecordTest, MissingFieldsAreReportedOnlyWhenAskedAndUnknownOnesAlways)
{
    const json input = {{"m_Int", 3}, {"m_Speeed", 2}, {"m_Wave", {{"m_Cuont", 4}}}};
    {
        Everything r;
        JsonReadReport report;
        EXPECT_TRUE(JsonRecord::Read(input, r, report));
        EXPECT_TRUE(report.missing.empty());
        std::sort(report.unknown.begin(), report.unknown.end());
        EXPECT_EQ(report.unknown, (std::vector<std::string>{"m_Speeed", "m_Wave.m_Cuont"}));
        EXPECT_EQ(r.m_Int, 3);
    }
    {
        Everything r;
        JsonReadReport report;
        EXPECT_TRUE(JsonRecord::Read(input, r, report, JsonReadMode::Strict)) << "missing fields are not errors";
        ASSERT_FALSE(report.missing.empty());
        // Missing fields are listed in the order Fields visits them. m_Int is given, so m_Float
        // comes first, with the default it keeps.
        EXPECT_EQ(report.missing[0], "m_Float (keeps 0.5)");
        bool nested = false;
        for (const std::string& m : report.missing)
            nested = nested || m.rfind("m_Wave.m_Speed", 0) == 0;
        EXPECT_TRUE(nested);
    }
}

TEST(JsonRecordTest, TheTopLevelMustBeAnObject)
{
    Everything r;
    std::vector<std::string> errors;
    EXPECT_FALSE(JsonRecord::Read(json::array({1, 2}), r, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected an object, got [1,2]"), std::string::npos) << errors[0];
}
