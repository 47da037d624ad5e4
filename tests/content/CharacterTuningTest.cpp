#include "content/CharacterTemplates.h"
#include "engine/core/Log.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(CharacterTuning, ValuesThatBreakTheMatchAreLoggedAndTheBuiltInKept)
{
    struct Case
    {
        const char* field;
        float CharacterTuning::*value;
        float bad;
        const char* shown;
    };
    const Case cases[] = {
        // A feather-light body leaves the arena at the first touch and every match goes unfinished.
        {"m_Mass", &CharacterTuning::m_Mass, 1e-40f, "9.99995e-41"}, // 1e-40 read into a float
        {"m_Mass", &CharacterTuning::m_Mass, 1e-30f, "1e-30"},
        {"m_Mass", &CharacterTuning::m_Mass, 0.0f, "0"},
        {"m_PlayerSpeed", &CharacterTuning::m_PlayerSpeed, INFINITY, "inf"},
        {"m_IASpeed", &CharacterTuning::m_IASpeed, 1e38f, "1e+38"},
        {"m_JumpHeight", &CharacterTuning::m_JumpHeight, NAN, "nan"},
    };
    const CharacterTuning builtIn;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + c.shown);
        CharacterTuning tuning;
        tuning.*c.value = c.bad;
        LogCapture log;
        tuning.Validate("characters.json");
        EXPECT_EQ(tuning.*c.value, builtIn.*c.value);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"characters.json", c.field, std::string("got ") + c.shown}), 1)
            << (log.Entries().empty() ? "nothing logged" : log.Entries()[0].message);
    }
}

TEST(CharacterTuning, TheBuiltInValuesPassTheirOwnChecks)
{
    CharacterTuning tuning;
    LogCapture log;
    tuning.Validate("characters.json");
    EXPECT_TRUE(log.Entries().empty());
}
