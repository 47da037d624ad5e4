// Pausing a real match: the whole scene stands still while paused and, resumed, plays on exactly as a
// match that was never paused.
#include "content/Content.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "engine/core/Time.h"
#include "engine/core/Random.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempDir.h"
#include "ui/PauseView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Every number that says where the match stands: each scene object's place and turn (the interface left
// out: it runs on while paused), each body's velocities, the game clock and the running sequences.
std::vector<float> MatchState(World& _World)
{
    std::vector<float> state;
    const std::function<void(const Transform&)> walk = [&](const Transform& _T) {
        if (!RectTransform::Of(_T.gameObject()))
        {
            const Vector3 p = _T.position();
            const Quaternion q = _T.rotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        for (const Transform* child : _T.children())
            walk(*child);
    };
    for (const GameObject* root : _World.RootObjects())
        walk(root->transform());
    std::vector<Rigidbody*> bodies;
    _World.FindObjectsOfType(bodies);
    for (const Rigidbody* body : bodies)
    {
        const Vector3 v = body->velocity();
        const Vector3 w = body->angularVelocity();
        state.insert(state.end(), {v.x, v.y, v.z, w.x, w.y, w.z});
    }
    state.push_back(Time::time());
    state.push_back(static_cast<float>(_World.Sequences().Count()));
    return state;
}

// Names the first difference instead of listing thousands.
::testing::AssertionResult SameState(const std::vector<float>& _A, const std::vector<float>& _B)
{
    if (_A.size() != _B.size())
        return ::testing::AssertionFailure() << _A.size() << " numbers against " << _B.size();
    for (size_t i = 0; i < _A.size(); ++i)
        if (_A[i] != _B[i])
            return ::testing::AssertionFailure() << "number " << i << " of " << _A.size() << ": " << _A[i]
                                                 << " against " << _B[i];
    return ::testing::AssertionSuccess();
}

class PauseMatchTest : public ::testing::Test
{
protected:
    static constexpr int c_Before = 150;
    static constexpr int c_Paused = 90;
    static constexpr int c_After = 150;

    // A match of its own: a fresh store (the level rotation must not move on) and the same seed.
    struct Run
    {
        TempDir dir;
        std::unique_ptr<HeadlessDriver> driver;
        Run()
        {
            Store::Open(dir.path());
            driver = std::make_unique<HeadlessDriver>(11);
            InstallGameSystems(driver->world());
            driver->LoadScene("Game");
            SkipToMatch();
        }
        ~Run()
        {
            driver->world().DestroyAll();
            driver.reset();
            Store::Close();
        }
    };

    void SetUp() override { RegisterContent(); }

    // The user holds right and up, so that the match has a moving character, a steering input and
    // (by then) the titan at work.
    static void Steer(HeadlessDriver& _Driver, int _Frames)
    {
        _Driver.Key(KeyCode::RightArrow, true);
        _Driver.Key(KeyCode::UpArrow, true);
        _Driver.Step(_Frames);
    }
    static void Press(HeadlessDriver& _Driver, KeyCode _Key)
    {
        _Driver.Key(_Key, true);
        _Driver.Step();
        _Driver.Key(_Key, false);
    }
};

struct PauseWay
{
    const char* name;
    std::function<void(HeadlessDriver&)> pause;
    std::function<void(HeadlessDriver&)> resume;
};

TEST_F(PauseMatchTest, APauseFreezesTheMatchAndResumesWhereItStopped)
{
    const auto escape = [](HeadlessDriver& _D) { Press(_D, KeyCode::Escape); };
    const auto back = [](HeadlessDriver& _D) { Press(_D, KeyCode::Back); };
    const auto focusLost = [](HeadlessDriver& _D) {
        Input::QueueFocus(false);
        _D.Step();
    };
    const auto resumeButton = [](HeadlessDriver& _D) {
        // Focus comes back first; that alone resumes nothing.
        Input::QueueFocus(true);
        _D.Step();
        ASSERT_TRUE(PauseView::Instance()->IsPaused()) << "focus back resumes nothing";
        const Transform* button = PauseView::Instance()->transform().Find("ResumeButton");
        ASSERT_NE(button, nullptr);
        // Tap: the press goes down one frame and up the next, which is when the match resumes.
        _D.PointerDown(RectTransform::Of(button->gameObject())->GetScreenRect().center());
        _D.Step();
        _D.PointerUp(RectTransform::Of(button->gameObject())->GetScreenRect().center());
        _D.Step();
    };
    const PauseWay ways[] = {
        {"Esc, then Esc", escape, escape},
        {"the back key, then back", back, back},
        {"focus lost, then the resume button", focusLost, resumeButton},
    };

    // The match that never pauses: as many frames of game time as the paused one lives.
    std::vector<float> reference;
    uint32_t referenceDraw = 0;
    {
        Run run;
        Steer(*run.driver, c_Before + 1 + c_After);
        reference = MatchState(run.driver->world());
        referenceDraw = Random::NextUInt();
    }

    for (const PauseWay& way : ways)
    {
        SCOPED_TRACE(way.name);
        Run run;
        HeadlessDriver& driver = *run.driver;
        Steer(driver, c_Before);
        ASSERT_EQ(FSMManager::Instance()->CurrentPhase(), GamePhase::GAME);
        // The frame that pauses still runs its game time. The first frame without time may still settle
        // what follows other objects a frame late (the titan's eyes find where the user now stands);
        // from then on nothing moves.
        way.pause(driver);
        PauseView* view = PauseView::Instance();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsPaused());
        const float timeAtPause = Time::time();
        const float alphaAtStart = view->m_Group->alpha();
        driver.Step();
        EXPECT_EQ(Time::time(), timeAtPause);
        const std::vector<float> frozen = MatchState(driver.world());

        // While paused the keys stay held and the interface runs on: the screen fades in. A jump pressed
        // now is not kept for the resume.
        Press(driver, KeyCode::Space);
        driver.Step(c_Paused - 2);
        EXPECT_TRUE(SameState(frozen, MatchState(driver.world()))) << "the match moved while paused";
        EXPECT_LT(alphaAtStart, 1.0f);
        EXPECT_EQ(view->m_Group->alpha(), 1.0f) << "the pause screen fades in on interface time";
        EXPECT_TRUE(view->m_Group->interactable());

        // The frame that resumes still stands still (its time was taken when it began).
        way.resume(driver);
        const std::vector<float> resumed = MatchState(driver.world());
        EXPECT_TRUE(SameState(frozen, resumed)) << "the resuming frame moved the match";
        driver.Step();
        EXPECT_FALSE(view->IsPaused());
        EXPECT_FALSE(Time::paused());
        Steer(driver, c_After - 1);
        EXPECT_TRUE(SameState(reference, MatchState(driver.world()))) << "resumed, the match went elsewhere";
        EXPECT_EQ(Random::NextUInt(), referenceDraw) << "the pause drew random numbers";
    }
}
TEST_F(PauseMatchTest, QuitToMenuLeavesThePausedMatchForAFreshMenu)
{
    Run run;
    HeadlessDriver& driver = *run.driver;
    Steer(driver, 60);
    Press(driver, KeyCode::Escape);
    driver.Step(30);
    const Transform* button = PauseView::Instance()->transform().Find("QuitToMenuButton");
    ASSERT_NE(button, nullptr);
    driver.Tap(RectTransform::Of(button->gameObject())->GetScreenRect().center());
    EXPECT_FALSE(Time::paused());
    // Only a fresh game scene goes back to the main menu from a match.
    EXPECT_EQ(FSMManager::Instance()->CurrentPhase(), GamePhase::MAIN_MENU);
    ASSERT_NE(PauseView::Instance(), nullptr);
    EXPECT_FALSE(PauseView::Instance()->IsPaused());
    const float time = Time::time();
    driver.Step(10);
    EXPECT_GT(Time::time(), time) << "the menu runs";
}
} // namespace
