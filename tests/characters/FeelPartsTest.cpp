// The presentation pieces of a hit on a real character model: the white flash of the skin and the squash
// and stretch of the body, each back to the body's own look when done and held still by a pause.
#include "characters/CharacterSquash.h"
#include "characters/HitFlash.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/characters/ModelFixture.h"

namespace
{
class FeelPartsTest : public ModelTest
{
};

void ExpectColor(Color _A, Color _B)
{
    EXPECT_NEAR(_A.r, _B.r, 1e-4f);
    EXPECT_NEAR(_A.g, _B.g, 1e-4f);
    EXPECT_NEAR(_A.b, _B.b, 1e-4f);
    EXPECT_NEAR(_A.a, _B.a, 1e-4f);
}
} // namespace

TEST_F(FeelPartsTest, AFlashTurnsTheSkinWhiteAndFadesBackToItsColour)
{
    CharacterModel& model = Spawn();
    model.Init(Color::FromBytes(200, 40, 40));
    model.Die(Vector3::up());
    Renderer& skin = *model.m_RagdollRenderer;
    const Color own = skin.material()->color();
    HitFlash& flash = model.gameObject().AddComponent<HitFlash>();
    flash.Flash(skin);
    ExpectColor(skin.material()->color(), Color::white().WithAlpha(own.a));
    // A second hit in the middle starts again from white and still fades to the real colour.
    driver.Step(5);
    flash.Flash(skin);
    ExpectColor(skin.material()->color(), Color::white().WithAlpha(own.a));
    // Paused, it holds.
    Time::SetPaused(true);
    driver.Step(3);
    const Color held = skin.material()->color();
    driver.Step(20);
    ExpectColor(skin.material()->color(), held);
    Time::SetPaused(false);
    driver.Step(static_cast<int>(HitFlash::c_Duration / c_Frame) + 2);
    EXPECT_FALSE(flash.IsFlashing());
    ExpectColor(skin.material()->color(), own);
}

TEST_F(FeelPartsTest, TheBodyStretchesOnAJumpSquashesOnALandingAndKeepsItsVolume)
{
    CharacterModel& model = Spawn();
    Transform& body = model.m_Model->transform();
    const Vector3 rest = body.localScale();
    CharacterSquash& squash = model.m_Model->AddComponent<CharacterSquash>();
    struct Case
    {
        const char* name;
        void (CharacterSquash::*start)();
        bool taller;
        float duration;
    };
    for (const Case c : {Case{"jump", &CharacterSquash::Stretch, true, CharacterSquash::c_JumpDuration},
                         Case{"landing", &CharacterSquash::Squash, false, CharacterSquash::c_LandDuration}})
    {
        SCOPED_TRACE(c.name);
        (squash.*c.start)();
        const Vector3 s = body.localScale();
        EXPECT_EQ(s.y > rest.y, c.taller);
        EXPECT_EQ(s.x < rest.x, c.taller);
        EXPECT_NEAR(s.x * s.y * s.z, rest.x * rest.y * rest.z, 1e-4f);
        driver.Step(static_cast<int>(c.duration / c_Frame) + 2);
        EXPECT_NEAR(body.localScale().x, rest.x, 1e-5f);
        EXPECT_NEAR(body.localScale().y, rest.y, 1e-5f);
        EXPECT_NEAR(body.localScale().z, rest.z, 1e-5f);
    }
}
