/*
 * Runs the gameplay camera through the phases of a match and checks its pose, its lens and the
 * rewards whose coins fly from it. BuildScene makes the camera rig and the display first, then the
 * match, then announces the menu; PlayToGame goes on from there to the running match. Outside the
 * match the camera eases towards its target by a share of the remaining way per frame, on the way
 * into the match it glides along a curve, and in the match it follows the user rigidly. The reward
 * tests count frames from a kill or a victory to the landing of the coins, and compare the saved
 * currency with the one on display.
 */
#include "camera/MainCamera.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/match/MatchManagerFixture.h"
#include "ui/CharacterSlot.h"
#include "ui/CurrencyBlaster.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/KillView.h"
#include "ui/RankingView.h"

#include <functional>

namespace
{
// Bursts of 0.5 s, a pause of 0.25 s and a flight of 0.5 s: a reward lands 80 frames after its kill.
constexpr int c_LandingFrame = 80;
// The share of the remaining way covered in one frame of easing. The 80 frames for 1.25 s above
// make a frame 1/64 s, so this is 1/32.
constexpr float c_EaseFactor = 2.0f * c_Step;

void ExpectRotationNear(const Quaternion& _Actual, const Quaternion& _Expected, float _Degrees, const std::string& _What)
{
    EXPECT_LT(Quaternion::Angle(_Actual, _Expected), _Degrees) << _What;
}

// The match fixture with the gameplay camera (its two blasters under it) and the counters of the
// in-game display, made before the match so that the match manager finds them.
class MainCameraTest : public MatchManagerFixture
{
protected:
    // These pointers are borrowed from objects the world owns. They are null until BuildScene
    // fills them, so it has to come first in a test.
    MainCamera* camera = nullptr;
    CurrencyBlaster* killBlaster = nullptr;
    CurrencyBlaster* endBlaster = nullptr;
    Text* killLabel = nullptr;
    Text* currencyLabel = nullptr;
    Text* endHeader = nullptr;
    // Filled in the same order as the ranking view's own list, so index i is the line for rank i.
    std::vector<CharacterSlot*> slots;

    // The coin is a bare object, enough for the tests, which count the blaster's children and
    // never look at a coin itself.
    static Template CoinTemplate()
    {
        return Template("Coin", [](World& _World) -> GameObject& { return _World.CreateGameObject("Coin"); });
    }

    // The three durations add up to the 1.25 s behind c_LandingFrame; change one and that constant
    // has to change with it. The blaster hangs under the given parent, so it is destroyed along
    // with the camera.
    CurrencyBlaster& MakeBlaster(const std::string& _Name, Transform& _Parent)
    {
        GameObject& go = world().CreateGameObject(_Name, &_Parent);
        go.transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
        CurrencyBlaster& blaster = go.AddComponent<CurrencyBlaster>();
        blaster.m_CurrencyPrefab = CoinTemplate();
        blaster.m_MovementDuration = 0.5f;
        blaster.m_MovementCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        blaster.m_PauseDuration = 0.25f;
        blaster.m_CornerMovementDuration = 0.5f;
        blaster.m_CornerMovementCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        return blaster;
    }

    // Works for any view type that has an m_Group field to take the canvas group.
    template <class V>
    V& MakeView(Transform& _Canvas, const std::string& _Name)
    {
        GameObject& go = CreateUIObject(world(), _Name, &_Canvas);
        V& view = go.AddComponent<V>();
        view.m_Group = &go.AddComponent<CanvasGroup>();
        return view;
    }

    Text& MakeLabel(Transform& _Parent, const std::string& _Name)
    {
        return CreateUIObject(world(), _Name, &_Parent).AddComponent<Text>();
    }

    // The order matters: the scene is filled in between BeginBuild and EndBuild so that components
    // start with their fields set, the match comes next, and the menu phase is announced last,
    // when there is a player to place the camera by.
    void BuildScene(const MatchSetup& _Setup = {}, float _TransitionDuration = 1.0f)
    {
        world().BeginBuild();
        GameObject& eye = world().CreateGameObject("Main Camera");
        eye.SetTag("MainCamera");
        Camera& lens = eye.AddComponent<Camera>();
        camera = &eye.AddComponent<MainCamera>();
        camera->m_Camera = &lens;
        // Each pose has its own offset and rotation, so a camera that takes the wrong pose for a
        // phase cannot pass by chance.
        camera->m_MainMenuOffset = {0.0f, 5.0f, -8.0f};
        camera->m_MainMenuRot = {20.0f, 0.0f, 0.0f};
        camera->m_ShopOffset = {1.0f, 3.0f, -5.0f};
        camera->m_ShopRot = {10.0f, 30.0f, 0.0f};
        // A linear curve makes half the glide's time half its way, which the transition test
        // relies on.
        camera->m_TransitionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        camera->m_TransitionDuration = _TransitionDuration;
        camera->m_InGameOffset = {0.0f, 15.0f, -12.0f};
        camera->m_InGameRot = {50.0f, 0.0f, 0.0f};
        // Used as a place in the world, not as an offset from a character, unlike the other poses.
        camera->m_PendingFailureOffset = {0.0f, 40.0f, -30.0f};
        camera->m_PendingFailureRot = {60.0f, 0.0f, 0.0f};
        camera->m_EndOffset = {0.0f, 4.0f, -6.0f};
        camera->m_EndRot = {15.0f, 0.0f, 0.0f};
        killBlaster = &MakeBlaster("KillBlaster", eye.transform());
        endBlaster = &MakeBlaster("EndBlaster", eye.transform());
        camera->m_KillCurrencyBlaster = killBlaster;
        camera->m_EndCurrencyBlaster = endBlaster;

        GameObject& canvas = CreateUIObject(world(), "Canvas");
        canvas.AddComponent<Canvas>();
        KillView& kills = MakeView<KillView>(canvas.transform(), "KillView");
        killLabel = &MakeLabel(kills.transform(), "Kills");
        kills.m_KillCount = killLabel;
        CurrencyView& currency = MakeView<CurrencyView>(canvas.transform(), "CurrencyView");
        currencyLabel = &MakeLabel(currency.transform(), "Currency");
        currency.m_Currency = currencyLabel;
        EndView& end = MakeView<EndView>(canvas.transform(), "EndView");
        endHeader = &MakeLabel(end.transform(), "Header");
        end.m_Header = endHeader;
        RankingView& ranking = MakeView<RankingView>(canvas.transform(), "RankingView");
        // Runs up to and including the number of bots, because the user needs a line too: 3 bots
        // give 4 slots.
        for (int i = 0; i <= _Setup.bots; ++i)
        {
            GameObject& line = CreateUIObject(world(), "Slot" + std::to_string(i), &ranking.transform());
            CharacterSlot& slot = line.AddComponent<CharacterSlot>();
            slot.m_Background = &line.AddComponent<Image>();
            slot.m_Text = &MakeLabel(line.transform(), "Name");
            slot.m_Alive = &CreateUIObject(world(), "Alive", &line.transform()).AddComponent<Image>();
            slot.m_Dead = &CreateUIObject(world(), "Dead", &line.transform()).AddComponent<Image>();
            ranking.m_Slots.push_back(&slot);
            slots.push_back(&slot);
        }
        world().EndBuild();

        BuildMatch(_Setup);
        // The scene's first announcement, now that the match is built.
        Change(GamePhase::MAIN_MENU);
    }

    // The play button, then the camera's glide until it starts the match.
    void PlayToGame()
    {
        // The camera itself moves the phase on to GAME. A failed ASSERT here returns only from
        // this helper, so the calling test carries on.
        Change(GamePhase::TRANSITION);
        ASSERT_TRUE(driver.RunUntil([&] { return phase() == GamePhase::GAME; }, 10.0f));
    }

    Transform& eye() { return camera->transform(); }
    static Vector3 Pos(const Character& _Character) { return _Character.transform().position(); }
};
} // namespace

// No frame is run after the menu is announced, so the camera must have been placed at once; easing
// would still leave it on its way.
TEST_F(MainCameraTest, TheSceneStartsExactlyOnTheMenuPose)
{
    BuildScene();
    ExpectNear(eye().position(), Pos(player()) + camera->m_MainMenuOffset, 1e-4f, "menu pose");
    ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_MainMenuRot), 0.01f, "menu rotation");
}

struct EaseCase
{
    const char* name;
    GamePhase phase;
    float timeScale; // a slowed or hurried game makes long frames (a frame lasts at most 1/3 s)
};

// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
inline void PrintTo(const EaseCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class CameraEaseTest : public MainCameraTest, public ::testing::WithParamInterface<EaseCase>
{
};

// Puts the camera at a known far place, runs a single frame and compares the result with one
// interpolation step worked out here.
TEST_P(CameraEaseTest, EasesByTwiceTheFrameTimeClampedToOne)
{
    const EaseCase& c = GetParam();
    BuildScene();
    // The end pose is measured from the winner, so there must be one before the phase is entered;
    // the default branch below asserts it.
    if (c.phase == GamePhase::PRE_VICTORY)
        match->OnCharacterKilled(nullptr); // names the winner: the last living character of the list
    Change(c.phase);

    Vector3 target;
    Quaternion targetRotation;
    // The menu and the shop are placed around the user, the pending failure at a place in the
    // world, and the end around the winner.
    switch (c.phase)
    {
    case GamePhase::MAIN_MENU:
        target = Pos(player()) + camera->m_MainMenuOffset;
        targetRotation = Quaternion::Euler(camera->m_MainMenuRot);
        break;
    case GamePhase::SHOP:
        target = Pos(player()) + camera->m_ShopOffset;
        targetRotation = Quaternion::Euler(camera->m_ShopRot);
        break;
    case GamePhase::PENDING_FAILURE:
        target = camera->m_PendingFailureOffset;
        targetRotation = Quaternion::Euler(camera->m_PendingFailureRot);
        break;
    default:
        ASSERT_NE(match->GetWinner(), nullptr);
        target = Pos(*match->GetWinner()) + camera->m_EndOffset;
        targetRotation = Quaternion::Euler(camera->m_EndRot);
        break;
    }

    const Vector3 from{30.0f, 2.0f, 30.0f};
    const Quaternion fromRotation = Quaternion::Euler(0.0f, 120.0f, 0.0f);
    // Done after the phase change, so that a pose set by the change itself cannot alter the
    // starting point.
    eye().SetPositionAndRotation(from, fromRotation);
    // The scale is global state, so it covers just the one frame and is put back before the
    // checks.
    Time::SetTimeScale(c.timeScale);
    driver.Step();
    Time::SetTimeScale(1.0f);
    // At normal speed this is 2/64 = 0.03125, at a quarter speed 0.0078. At 40 times it would be
    // 1.25, and the clamp to 1 makes the camera land on the target instead of overshooting it.
    const float factor = std::min(1.0f, 2.0f * c_Step * c.timeScale);
    ExpectNear(eye().position(), Vector3::LerpUnclamped(from, target, factor), 1e-3f, "eased position");
    ExpectRotationNear(eye().rotation(), Quaternion::Lerp(fromRotation, targetRotation, factor), 0.01f, "eased rotation");
}

// Slow motion shows that easing uses scaled time. The two long frames reach the clamp, once around
// the user and once around the winner.
INSTANTIATE_TEST_SUITE_P(
    Phases, CameraEaseTest,
    ::testing::Values(EaseCase{"MainMenu", GamePhase::MAIN_MENU, 1.0f}, EaseCase{"Shop", GamePhase::SHOP, 1.0f},
                      EaseCase{"PendingFailure", GamePhase::PENDING_FAILURE, 1.0f},
                      EaseCase{"End", GamePhase::PRE_VICTORY, 1.0f},
                      EaseCase{"SlowMotionEasesLess", GamePhase::SHOP, 0.25f},
                      EaseCase{"LongFrameLandsOnTheMenuPose", GamePhase::MAIN_MENU, 40.0f},
                      EaseCase{"LongFrameLandsOnTheEndPose", GamePhase::PRE_VICTORY, 40.0f}),
    [](const ::testing::TestParamInfo<EaseCase>& _Info) { return std::string(_Info.param.name); });

class CameraTransitionTest : public MainCameraTest, public ::testing::WithParamInterface<float>
{
};

// The timeline is a pause of 0.5 s, the glide, and another 0.5 s before the match starts, so a
// glide of 2 s starts it after 3 s.
TEST_P(CameraTransitionTest, GlidesIntoTheMatchAndStartsItOneSecondPlusTheGlideLater)
{
    const float duration = GetParam();
    BuildScene({}, duration);
    const Vector3 from = eye().position();
    const float start = Time::time();
    Change(GamePhase::TRANSITION);

    // The first pause: the camera holds still although its menu target moves.
    Teleport(player(), Pos(player()) + Vector3{3.0f, 0.0f, 0.0f});
    // Stops two frames short of the pause's end, so that rounding of the frame count cannot let
    // the glide begin.
    driver.StepSeconds(0.5f - 2.0f * c_Step);
    ExpectNear(eye().position(), from, 1e-5f, "during the first pause");

    // Half way through the glide (linear curve).
    driver.StepSeconds(duration * 0.5f + c_Step);
    // Measured from the user's place after the teleport: the glide ends where the user stands now,
    // not where he stood when play was pressed.
    const Vector3 target = Pos(player()) + camera->m_InGameOffset;
    // The tolerance is the way covered in two frames. With a glide of 1 s that is 2/64, about 3%
    // of the whole distance, since the sample is taken about a frame before the middle.
    ExpectNear(eye().position(), Vector3::Lerp(from, target, 0.5f), (target - from).magnitude() * 2.0f * c_Step / duration,
               "half way");
    EXPECT_EQ(phase(), GamePhase::TRANSITION);

    ASSERT_TRUE(driver.RunUntil([&] { return phase() == GamePhase::GAME; }, 10.0f));
    // Phase changes fall on whole frames, so the sum of the stages may be off by a frame or two.
    EXPECT_NEAR(Time::time() - start, 1.0f + duration, 2.5f * c_Step);
    ExpectNear(eye().position(), target, 1e-4f, "on the in-game pose");
    ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_InGameRot), 0.01f, "in-game rotation");
}

INSTANTIATE_TEST_SUITE_P(Durations, CameraTransitionTest, ::testing::Values(0.5f, 1.0f, 2.0f));

// The lens goes with the poses: set at once on the menu pose, eased into the shop and back, glided into
// the match's lens with the pose, and kept by the poses after the match. A camera the rig carries (the
// reward camera) sees through the same lens.
TEST_F(MainCameraTest, TheLensGoesWithThePoses)
{
    BuildScene();
    // Put under the rig after the build, and still expected to take on the lens.
    Camera& carried = world().CreateGameObject("Carried", &eye()).AddComponent<Camera>();
    camera->m_MainMenuFieldOfView = 90.0f;
    camera->m_ShopFieldOfView = 70.0f;
    camera->m_InGameFieldOfView = 50.0f;
    // The menu was already announced in BuildScene with the old lens. Announcing it again while in
    // the menu applies the new value at once, whereas coming back from the shop eases.
    Change(GamePhase::MAIN_MENU);
    const Camera& lens = *camera->m_Camera;
    EXPECT_FLOAT_EQ(lens.fieldOfView(), 90.0f);
    EXPECT_FLOAT_EQ(carried.fieldOfView(), 90.0f);

    Change(GamePhase::SHOP);
    driver.Step();
    // One frame covers 1/32 of the 20 degrees between the two lenses: 90 - 0.625 = 89.375.
    EXPECT_NEAR(lens.fieldOfView(), 90.0f + (70.0f - 90.0f) * c_EaseFactor, 1e-3f) << "eased, not jumped";
    driver.StepSeconds(5.0f);
    EXPECT_NEAR(lens.fieldOfView(), 70.0f, 0.01f);
    Change(GamePhase::MAIN_MENU);
    driver.StepSeconds(5.0f);
    EXPECT_NEAR(lens.fieldOfView(), 90.0f, 0.01f);

    PlayToGame();
    EXPECT_NEAR(lens.fieldOfView(), 50.0f, 1e-3f);
    EXPECT_NEAR(carried.fieldOfView(), 50.0f, 1e-3f);
    // The glide ends within a small tolerance; the first full frame of the match then sets the
    // lens exactly.
    driver.Step();
    EXPECT_FLOAT_EQ(lens.fieldOfView(), 50.0f);
}

// The lens reaches the cameras the rig carries as they are now: one put under it in play (on a hidden
// object too, so that it shows with the right lens), and no longer one taken off it.
TEST_F(MainCameraTest, TheLensFollowsTheCamerasTheRigCarriesNow)
{
    BuildScene();
    camera->m_ShopFieldOfView = 70.0f;
    camera->m_InGameFieldOfView = 40.0f;
    Camera& leaving = world().CreateGameObject("Leaving", &eye()).AddComponent<Camera>();
    PlayToGame();
    driver.Step();
    EXPECT_FLOAT_EQ(leaving.fieldOfView(), 40.0f);

    // Two levels of nesting and an inactive parent: looking only at the rig's direct or active
    // children would miss this camera.
    GameObject& holder = world().CreateGameObject("Holder", &killBlaster->transform());
    holder.SetActive(false);
    Camera& joining = world().CreateGameObject("Joining", &holder.transform()).AddComponent<Camera>();
    joining.SetFieldOfView(10.0f);
    leaving.transform().SetParent(nullptr);
    // A value other than the match's 40, so that a lens still being written to the detached camera
    // would show.
    leaving.SetFieldOfView(10.0f);
    driver.Step();
    EXPECT_FLOAT_EQ(joining.fieldOfView(), 40.0f) << "a camera put under the rig in play";
    EXPECT_FLOAT_EQ(leaving.fieldOfView(), 10.0f) << "a camera taken off the rig";
}

// Easing would cover only 1/32 of each move in the single frame, so landing on the offset at once
// proves the follow is rigid. The second move changes height and depth as well.
TEST_F(MainCameraTest, InTheMatchTheCameraFollowsTheUserInTheSameFrame)
{
    BuildScene({}, 0.25f);
    PlayToGame();
    for (const Vector3 move : {Vector3{4.0f, 0.0f, 0.0f}, Vector3{0.0f, 2.0f, -3.0f}})
    {
        Teleport(player(), Pos(player()) + move);
        driver.Step();
        ExpectNear(eye().position(), Pos(player()) + camera->m_InGameOffset, 1e-5f, "rigid follow");
        ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_InGameRot), 0.001f, "rigid rotation");
    }
}

TEST_F(MainCameraTest, TheShopIsEasedToAndBackNeverJumpedTo)
{
    BuildScene();
    const Vector3 menu = eye().position();
    const Vector3 shop = Pos(player()) + camera->m_ShopOffset;
    Change(GamePhase::SHOP);
    // The phase change alone must not move the camera; only the frames after it do.
    ExpectNear(eye().position(), menu, 1e-5f, "no jump on entering the shop");

    float largestStep = 0.0f;
    Vector3 last = eye().position();
    // 320 frames are 5 s. Each leaves 31/32 of the way, so about 0.00004 of the 3.74 units between
    // the two poses remains, well inside the tolerance below.
    for (int frame = 0; frame < 5 * 64; ++frame)
    {
        driver.Step();
        largestStep = std::max(largestStep, (eye().position() - last).magnitude());
        last = eye().position();
    }
    // Easing is fastest in its first frame, when the whole way is still ahead: 3.74 / 32, about
    // 0.117 units. Any bigger step would be a jump.
    EXPECT_LE(largestStep, (shop - menu).magnitude() * c_EaseFactor + 1e-4f);
    ExpectNear(eye().position(), shop, 1e-3f, "at the shop pose");
    ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_ShopRot), 0.05f, "shop rotation");

    const Vector3 leaving = eye().position();
    Change(GamePhase::MAIN_MENU);
    ExpectNear(eye().position(), leaving, 1e-6f, "no jump back to the menu");
    driver.Step();
    // The way back starts from where the camera really stood, since it only comes close to the
    // shop pose and never quite reaches it.
    ExpectNear(eye().position(), Vector3::Lerp(leaving, menu, c_EaseFactor), 1e-4f, "eases back");
    driver.StepSeconds(5.0f);
    ExpectNear(eye().position(), menu, 1e-3f, "back at the menu pose");
}

TEST_F(MainCameraTest, AfterTheUsersDeathTheCameraEasesToAFixedPlace)
{
    // With two bots still alive the user's death leaves the match undecided, which leads to the
    // pending failure and not to an end phase.
    BuildScene({.bots = 2}, 0.25f);
    PlayToGame();
    player().Die(Vector3::up());
    ASSERT_EQ(phase(), GamePhase::PENDING_FAILURE);
    EXPECT_EQ(endHeader->text(), "Eliminated!");
    driver.StepSeconds(2.0f);
    // Wherever the remains went, the target does not move.
    Teleport(player(), {20.0f, 0.0f, 20.0f});
    // A target tied to the user would now be some 20 units off, far outside the tolerance.
    driver.StepSeconds(4.0f);
    ExpectNear(eye().position(), camera->m_PendingFailureOffset, 1e-3f, "fixed failure pose");
    ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_PendingFailureRot), 0.05f, "failure rotation");
}

struct EndCase
{
    const char* name;
    bool userFalls;
    // Index 0 is the user, and the bots follow from 1.
    int winner; // spawn index
    GamePhase phase;
};

inline void PrintTo(const EndCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class CameraEndTest : public MainCameraTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(CameraEndTest, AtTheEndTheCameraEasesOntoTheWinner)
{
    const EndCase& c = GetParam();
    BuildScene({.bots = 2}, 0.25f);
    PlayToGame();
    // Two of the three characters die in either case. If the user falls first, bot 1's death
    // leaves bot 2 as winner; otherwise both bots die and the user wins.
    if (c.userFalls)
        player().Die(Vector3::up());
    bot(1).Die(Vector3::up());
    if (!c.userFalls)
        bot(2).Die(Vector3::up());
    // The phase and the winner are set during the last death itself, with no frame in between.
    ASSERT_EQ(phase(), c.phase);
    ASSERT_EQ(match->GetWinner(), spawned[static_cast<size_t>(c.winner)]);
    driver.StepSeconds(6.0f);
    ExpectNear(eye().position(), Pos(*spawned[static_cast<size_t>(c.winner)]) + camera->m_EndOffset, 1e-3f, "end pose");
    ExpectRotationNear(eye().rotation(), Quaternion::Euler(camera->m_EndRot), 0.05f, "end rotation");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CameraEndTest,
                         ::testing::Values(EndCase{"UserWins", false, 0, GamePhase::PRE_VICTORY},
                                           EndCase{"LastBotWinsAfterTheUserFell", true, 2, GamePhase::PRE_FAILURE}),
                         [](const ::testing::TestParamInfo<EndCase>& _Info) { return std::string(_Info.param.name); });

// --- Rewards through the match manager ---------------------------------------------------------------

TEST_F(MainCameraTest, TheCurrencyViewShowsTheSavedCurrencyOnCreation)
{
    // Stored before the scene is built, because the view reads the amount when it is created and
    // no reward follows to refresh it.
    Store::SetInt("Currency", 250);
    BuildScene();
    EXPECT_EQ(currencyLabel->text(), "250");
}

// Two kills ten frames apart show that each burst keeps its own timer: the first pays 100 at frame
// 80, the second another 100 at frame 90.
TEST_F(MainCameraTest, AKillIsPaidWhenItsFifteenCoinsLand)
{
    BuildScene({}, 0.25f);
    PlayToGame();
    match->OnCharacterKilled(&player());
    EXPECT_EQ(killLabel->text(), "Kills : 1");
    // All coins exist as soon as the kill is reported, before any frame runs, and they come from
    // the kill blaster alone.
    EXPECT_EQ(killBlaster->transform().children().size(), 15u);
    EXPECT_TRUE(endBlaster->transform().children().empty());
    driver.Step(10);
    match->OnCharacterKilled(&player());
    EXPECT_EQ(killLabel->text(), "Kills : 2");

    // With the ten frames already run this reaches frame 79, the last one before the first
    // landing.
    driver.Step(c_LandingFrame - 11);
    EXPECT_EQ(save->GetCurrency(), 0) << "nothing paid while the coins fly";
    EXPECT_EQ(currencyLabel->text(), "0");
    driver.Step();
    EXPECT_EQ(save->GetCurrency(), 100);
    EXPECT_EQ(currencyLabel->text(), "100");
    driver.Step(10);
    EXPECT_EQ(save->GetCurrency(), 200);
    EXPECT_EQ(currencyLabel->text(), "200");
    // 128 more frames, longer than a whole burst, would reveal a second payment.
    driver.StepSeconds(2.0f);
    EXPECT_EQ(save->GetCurrency(), 200) << "each burst pays once";
}

TEST_F(MainCameraTest, AVictoryPaysAtOnceAndShowsItWhenThirtyCoinsLand)
{
    BuildScene({.bots = 1}, 0.25f);
    PlayToGame();
    bot(1).Die(Vector3::up());
    ASSERT_EQ(phase(), GamePhase::PRE_VICTORY);
    // Unlike a kill, a victory is in the save before its coins fly, so the save and the counter
    // differ until they land.
    EXPECT_EQ(save->GetCurrency(), 800);
    EXPECT_EQ(endHeader->text(), "Victory!");
    EXPECT_EQ(endBlaster->transform().children().size(), 30u);
    EXPECT_EQ(currencyLabel->text(), "0") << "the counter waits for the coins";
    // The save must not grow on landing: the coins only bring the counter up to the amount already
    // paid.
    driver.Step(c_LandingFrame);
    EXPECT_EQ(currencyLabel->text(), "800");
    EXPECT_EQ(save->GetCurrency(), 800);
}

TEST_F(MainCameraTest, AKillWhoseCoinsHaveNotLandedWhenTheSceneEndsIsNotPaid)
{
    BuildScene({}, 0.25f);
    PlayToGame();
    match->OnCharacterKilled(&player());
    driver.Step(20);
    // The blaster is a child of the camera and goes with it after 20 of the 80 frames, so the
    // landing that would pay the kill never comes.
    DestroyImmediate(camera->gameObject());
    driver.StepSeconds(2.0f);
    EXPECT_EQ(save->GetCurrency(), 0);
}

TEST_F(MainCameraTest, AMissingBlasterIsLoggedAndTheRewardLandsAtOnce)
{
    BuildScene({}, 0.25f);
    PlayToGame();
    camera->m_KillCurrencyBlaster = nullptr;
    // Starts after the match is running, so that only messages from the kill are counted.
    LogCapture log;
    match->OnCharacterKilled(&player());
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "MainCamera on \"Main Camera\": m_KillCurrencyBlaster is not set; the reward lands without its coins"),
              1);
    // No frame has run since the kill: without a blaster both the payment and the counter's update
    // happen within the call.
    EXPECT_EQ(save->GetCurrency(), 100);
    EXPECT_EQ(currencyLabel->text(), "100");
}

TEST_F(MainCameraTest, TheRankingShowsEveryCharacterInRankOrder)
{
    BuildScene({.bots = 3}, 0.25f);
    PlayToGame();
    bot(2).Die(Vector3::up());
    // Gives the ranking and its view time to take in the death before they are read.
    driver.StepSeconds(0.3f);
    const auto& ranked = match->characters();
    // Asserted first, because the loop uses one index for both lists.
    ASSERT_EQ(ranked.size(), slots.size());
    for (size_t i = 0; i < ranked.size(); ++i)
    {
        const Character& character = *ranked[i];
        const CharacterSlot& slot = *slots[i];
        EXPECT_EQ(slot.m_Text->text(), character.GetCharacterName()) << "rank " << i;
        EXPECT_EQ(slot.m_Dead->enabled(), character.IsDead()) << "rank " << i;
        const bool isUser = &character == &player();
        // Both directions are checked: the user's line carries the user's colour, and no bot's
        // line carries its own.
        EXPECT_EQ(slot.m_Background->color() == character.GetCharacterColor(), isUser) << "rank " << i;
    }
    EXPECT_EQ(ranked.back().get(), &bot(2)) << "the dead come last";
    EXPECT_TRUE(slots.back()->m_Dead->enabled());
    EXPECT_EQ(slots.back()->m_Dead->color(), Color::red());
}
