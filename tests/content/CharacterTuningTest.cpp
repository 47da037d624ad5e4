/*
 * Checks that CharacterTuning::Validate puts the built-in value back in place of a bad one and
 * logs one error naming the source, the field and what was found. Each case starts from a default
 * tuning, breaks one member, validates it under its own log capture and compares the result with
 * an untouched default. The default tuning must itself pass with nothing logged.
 */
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
        // A pointer to member lets one loop break and read back whichever field the row names.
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
        // The exact comparison also catches a NaN left in place, since NaN is equal to nothing.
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

TEST(CharacterTuning, AJumpCurveOutsideItsRangeIsLoggedAndTheBuiltInKept)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        const char* found;
    };
    // Each key holds a time, a value and two tangents. The texts expected name the key by its
    // index from 0.
    const Case cases[] = {
        {"key after the end", AnimationCurve({{0, 0, 1, 1}, {1, 1, 0, 0}, {3, 1, 0, 0}}), "key 2 (time 3"},
        {"key above the top", AnimationCurve({{0, 0, 1, 1}, {0.5f, 7, 0, 0}, {1, 1, 0, 0}}), "key 1 (time 0.5, value 7"},
        {"endless tangent", AnimationCurve({{0, 0, 0, 1e30f}, {1, 1, 0, 0}}), "tangents 0 and 1e+30"},
        {"swing between keys", AnimationCurve({{0, 0, 100, 100}, {1, 1, 100, 100}}), "at time"},
    };
    const CharacterTuning builtIn;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterTuning tuning;
        tuning.m_JumpCurve = c.curve;
        LogCapture log;
        tuning.Validate("characters.json");
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"characters.json", "m_JumpCurve", c.found}), 1)
            << (log.Entries().empty() ? "nothing logged" : log.Entries()[0].message);
        // The curves are compared by key count and then by value at four times, not key by key.
        ASSERT_EQ(tuning.m_JumpCurve.keys().size(), builtIn.m_JumpCurve.keys().size());
        for (const float t : {0.0f, 0.25f, 0.5f, 1.0f})
            EXPECT_FLOAT_EQ(tuning.m_JumpCurve.Evaluate(t), builtIn.m_JumpCurve.Evaluate(t));
    }
}
