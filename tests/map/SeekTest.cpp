/*
 * Checks the timed search of Seek, first through a probe on a fixed layer, then through one set of
 * typed tests run for both CollectibleSeek and EnemySeek. Placed entities enter the map on a
 * stepped frame, the GAME phase starts the searching, and a find reaches OnObjectFound in the
 * probe or an event carrying the target's interface in the two kinds. After GAME a test must step
 * more than a tenth of a second, since the first search waits for a full interval too.
 */
#include "ServiceFixture.h"

#include "engine/core/Layers.h"
#include "map/CollectibleSeek.h"
#include "map/EnemySeek.h"
#include "map/Seek.h"

#include <string>
#include <vector>

namespace
{
// Shared by the probe and by the default of Placed, so an object is searched for unless its case
// names another layer.
constexpr int kSearchedLayer = 9;

// A seeker of one given layer that notes every object it is handed.
class ProbeSeek : public Seek
{
public:
    // The time lets a test measure the gap between searches. The name is a copy, readable even
    // after the object is destroyed.
    struct Report
    {
        float time;
        std::string name;
    };
    std::vector<Report> reports;

protected:
    // The layer is set after the base's Init, so nothing done there can replace it.
    void Init() override
    {
        Seek::Init();
        m_Layer = kSearchedLayer;
    }
    void OnObjectFound(GameObject& _Object) override { reports.push_back({Time::time(), _Object.name()}); }
};

struct Placed
{
    std::string name;
    Vector3 position;
    int layer = kSearchedLayer;
};

// One layout of objects around the seeker and the name that each report of the case must carry.
struct NearestCase
{
    const char* what;
    std::vector<Placed> objects;
    std::string expected; // empty: nothing reported
    bool hasAngle = false;
    // In degrees from straight ahead to either side, so 180 lets even an object right behind
    // through. With 45, {3, 0, 0} at 90 degrees is hidden and {1, 0, 6} at about 9 is seen. With
    // 30, {0, 5, 1} is hidden because it stands about 79 degrees up; measured flat it would be
    // dead ahead, and nearer than the expected one.
    float angle = 0.0f;
    bool ownerMapped = false; // the seeker's own object stands in the map too
};

// The seeker stands at the origin facing +z, searching 10 units around.
const std::vector<NearestCase> kNearestCases = {
    {"the nearest wins", {{"far", {0, 0, 6}}, {"near", {3, 0, 0}}, {"mid", {0, 0, -4}}}, "near"},
    {"exactly at the radius is outside", {{"edge", {0, 0, 10}}}, ""},
    {"beyond the radius is outside", {{"out", {0, 0, 10.5f}}}, ""},
    {"other layers are ignored", {{"default", {0, 0, 2}, 0}, {"mine", {0, 0, 5}}}, "mine"},
    {"the own object is never reported", {{"other", {0, 0, 5}}}, "other", false, 0.0f, true},
    // West is filed in cell x = -1, east in x = 1: the map returns west first.
    {"a tie goes to the map's first", {{"east", {5, 0, 0}}, {"west", {-5, 0, 0}}}, "west"},
    {"the cone hides what is behind and aside",
     {{"behind", {0, 0, -2}}, {"aside", {3, 0, 0}}, {"ahead", {1, 0, 6}}},
     "ahead",
     true,
     45.0f},
    {"a cone of 180 lets every direction through", {{"behind", {0, 0, -2}}, {"ahead", {0, 0, 6}}}, "behind", true, 180.0f},
    {"without the cone the angle is ignored", {{"behind", {0, 0, -2}}, {"ahead", {0, 0, 6}}}, "behind", false, 10.0f},
    {"the cone is measured in 3D", {{"above", {0, 5, 1}}, {"ahead", {0, 0, 8}}}, "ahead", true, 30.0f},
    {"height counts in the distance", {{"high", {0, 6, 0}}, {"low", {0, 0, 5.5f}}}, "low"},
};
} // namespace

TEST_F(ServiceFixture, SeekerReportsTheNearestObjectOfItsLayer)
{
    for (const NearestCase& c : kNearestCases)
    {
        SCOPED_TRACE(c.what);
        GameObject& owner = world().CreateGameObject("Seeker");
        // The owner shares the searched layer, so the layer filter cannot be what hides it. At
        // distance 0 it would win the search if it were not left out.
        owner.SetLayer(kSearchedLayer);
        if (c.ownerMapped)
            owner.AddComponent<BrindlePackages::Tech::Unit_MapManager>();
        ProbeSeek& seek = AddConfigured<ProbeSeek>(owner, [&](ProbeSeek& _S) {
            _S.m_Radius = 10.0f;
            _S.m_HasAngle = c.hasAngle;
            _S.m_Angle = c.angle;
        });
        std::vector<GameObject*> placed;
        for (const Placed& p : c.objects)
            placed.push_back(&MakeEntity(p.name, p.position, p.layer));
        // The main menu comes before the match so that the probe's Init has set its layer by the
        // first search.
        Change(GamePhase::MAIN_MENU);
        driver.Step(); // the entities register
        Change(GamePhase::GAME);
        // 15 frames hold two searches, as each takes 7 frames to come round.
        driver.StepSeconds(0.25f);

        if (c.expected.empty())
            EXPECT_TRUE(seek.reports.empty());
        else
        {
            ASSERT_FALSE(seek.reports.empty());
            // Checks each report and not just the last, so a search that wavers between objects
            // fails.
            for (const ProbeSeek::Report& r : seek.reports)
                EXPECT_EQ(r.name, c.expected);
        }
        // Stops the seeker before its surroundings go, then clears the scene so that the next case
        // starts with an empty map.
        Change(GamePhase::PRE_VICTORY);
        for (GameObject* go : placed)
            DestroyImmediate(go);
        DestroyImmediate(&owner);
    }
}

TEST_F(ServiceFixture, SeekerSearchesAtMostEveryTenthOfASecond)
{
    ProbeSeek& seek = CreateConfigured<ProbeSeek>("Seeker", [](ProbeSeek& _S) { _S.m_Radius = 10.0f; });
    MakeEntity("target", {0, 0, 3}, kSearchedLayer);
    Change(GamePhase::MAIN_MENU);
    driver.Step(3);
    Change(GamePhase::GAME);
    // The first gap is measured from the start of the match, so the first search may not come at
    // once either.
    const float playedAt = Time::time();
    driver.StepSeconds(1.0f);

    // At 60 frames a second a search comes every 7th frame, which makes 8 in a second; asking for
    // 7 leaves room for one.
    ASSERT_GE(seek.reports.size(), 7u);
    const float frame = driver.frameTime();
    float previous = playedAt;
    for (const ProbeSeek::Report& r : seek.reports)
    {
        const float gap = r.time - previous;
        // Six frames make 0.1 s, which is not yet past the rate. The seventh makes 0.117 s, just
        // under the upper bound of 0.1 + 0.0167 + 0.0001.
        EXPECT_GT(gap, Seek::c_CheckRate);
        // ...and at the first frame past it.
        EXPECT_LE(gap, Seek::c_CheckRate + frame + 1e-4f);
        previous = r.time;
    }

    // Stopped, it searches no more.
    Change(GamePhase::PRE_VICTORY);
    // Counted after the change of phase, so the reports made during the match do not matter.
    const size_t reports = seek.reports.size();
    driver.StepSeconds(0.5f);
    EXPECT_EQ(seek.reports.size(), reports);
}

TEST_F(ServiceFixture, SeekerKeepsSearchingWhileTheUserIsOutButTheMatchGoesOn)
{
    ProbeSeek& seek = CreateConfigured<ProbeSeek>("Seeker", [](ProbeSeek& _S) { _S.m_Radius = 10.0f; });
    MakeEntity("target", {0, 0, 3}, kSearchedLayer);
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    driver.StepSeconds(0.3f);
    for (GamePhase phase : {GamePhase::PENDING_FAILURE, GamePhase::PRE_FAILURE})
    {
        SCOPED_TRACE(GamePhaseName(phase));
        Change(phase);
        // Counted anew in each phase, so both have to bring reports of their own; 0.3 s is long
        // enough for two searches.
        const size_t reports = seek.reports.size();
        driver.StepSeconds(0.3f);
        EXPECT_GT(seek.reports.size(), reports);
    }
}

// The two kinds of seekers: what they look for and where.
namespace
{
class TestPickup : public Behaviour, public ICollectibleTarget
{
public:
    // A fixed answer, as in TestFighter below, so the target's state cannot be the reason for a
    // missing report.
    bool IsPickable() const override { return true; }
};
class TestFighter : public Behaviour, public ICharacterTarget
{
public:
    bool IsDead() const override { return false; }
};

// Tells the typed tests what differs between the kinds: the seeker, its target, the layer names
// and the event.
struct CollectibleKind
{
    using Seeker = CollectibleSeek;
    using Target = TestPickup;
    using TargetInterface = ICollectibleTarget;
    static constexpr const char* layer = "Collectible";
    static constexpr const char* otherLayer = "Character";
    // Returns the event by reference; a listener added to a copy would never hear the seeker.
    static auto& Found(Seeker& _Seek) { return _Seek.onCollectibleFound; }
};
// Its two layers are those of CollectibleKind swapped, so the wrong layer of one kind is the right
// layer of the other.
struct EnemyKind
{
    using Seeker = EnemySeek;
    using Target = TestFighter;
    using TargetInterface = ICharacterTarget;
    static constexpr const char* layer = "Character";
    static constexpr const char* otherLayer = "Collectible";
    static auto& Found(Seeker& _Seek) { return _Seek.onEnemyFound; }
};

// The fixture depends on a template parameter, so the typed tests have to reach its members,
// inherited ones included, through this->.
template <class Kind>
struct SeekKindTest : ServiceFixture
{
    using Seeker = typename Kind::Seeker;
    using Interface = typename Kind::TargetInterface;

    std::vector<Interface*> found;
    void OnFound(Interface* _Target) { found.push_back(_Target); }

    Seeker& MakeSeeker()
    {
        Seeker& seek = CreateConfigured<Seeker>("Seeker", [](Seeker& _S) { _S.m_Radius = 8.0f; });
        // The fixture itself is the listener, and OnFound gathers the reports in the order they
        // come.
        Kind::Found(seek).Add(this, &SeekKindTest::OnFound);
        return seek;
    }
    typename Kind::Target& MakeTarget(const std::string& _Name, Vector3 _Position, const char* _Layer = Kind::layer)
    {
        GameObject& go = MakeEntity(_Name, _Position, LayerMask::NameToLayer(_Layer));
        return go.template AddComponent<typename Kind::Target>();
    }
    // Converts to the interface the event hands out. That base may sit at another address than the
    // component, so both sides are compared as the same pointer type.
    static Interface* AsTarget(typename Kind::Target& _Target) { return &_Target; }
};

using SeekKinds = ::testing::Types<CollectibleKind, EnemyKind>;
TYPED_TEST_SUITE(SeekKindTest, SeekKinds);
} // namespace

TYPED_TEST(SeekKindTest, SearchesItsOwnLayer)
{
    auto& seek = this->MakeSeeker();
    // The layer is right straight after creation, and the main menu must leave it so.
    EXPECT_EQ(seek.layer(), LayerMask::NameToLayer(TypeParam::layer));
    this->Change(GamePhase::MAIN_MENU);
    EXPECT_EQ(seek.layer(), LayerMask::NameToLayer(TypeParam::layer));

    // Nearer than the right target, at 1 against 4, so a search of the wrong layer would pick it.
    this->MakeTarget("elsewhere", {0, 0, 1}, TypeParam::otherLayer);
    auto& mine = this->MakeTarget("mine", {0, 0, 4});
    this->Change(GamePhase::GAME);
    this->driver.StepSeconds(0.25f);
    ASSERT_FALSE(this->found.empty());
    for (auto* target : this->found)
        EXPECT_EQ(target, this->AsTarget(mine));
}

TYPED_TEST(SeekKindTest, ReportsTheNearestAtEverySearchUntilANearerOneComes)
{
    this->MakeSeeker();
    auto& first = this->MakeTarget("first", {0, 0, 6});
    this->Change(GamePhase::MAIN_MENU);
    this->Change(GamePhase::GAME);
    // 30 frames at 7 a search give four; a fifth would need 35.
    this->driver.StepSeconds(0.5f);
    // One report a search: four searches fit in half a second at 60 frames a second.
    ASSERT_EQ(this->found.size(), 4u);
    for (auto* target : this->found)
        EXPECT_EQ(target, this->AsTarget(first));

    this->found.clear();
    auto& nearer = this->MakeTarget("nearer", {2, 0, 0});
    this->driver.StepSeconds(0.25f);
    ASSERT_FALSE(this->found.empty());
    // Just the last report counts, so a search made before the newcomer stands in the map does no
    // harm.
    EXPECT_EQ(this->found.back(), this->AsTarget(nearer));
}

TYPED_TEST(SeekKindTest, ANearestObjectWithoutTheComponentIsNotReported)
{
    this->MakeSeeker();
    // Filed on the layer, but not the kind of thing this seeker looks for; it hides the farther one.
    this->MakeEntity("plain", {0, 0, 2}, LayerMask::NameToLayer(TypeParam::layer));
    this->MakeTarget("farther", {0, 0, 5});
    this->Change(GamePhase::MAIN_MENU);
    this->Change(GamePhase::GAME);
    this->driver.StepSeconds(0.5f);
    // The nearest object is chosen before its component is looked for. The seeker does not fall
    // back to the farther target, though that one has the component.
    EXPECT_TRUE(this->found.empty());
}

TYPED_TEST(SeekKindTest, CreatedAfterTheMainMenuItStillSearchesItsLayer)
{
    // No change to MAIN_MENU happens here, so the layer cannot depend on hearing one. In the
    // second round the seeker is created during the match itself.
    for (GamePhase phase : {GamePhase::TRANSITION, GamePhase::GAME})
    {
        SCOPED_TRACE(GamePhaseName(phase));
        this->found.clear();
        this->Change(phase);
        auto& seek = this->MakeSeeker();
        auto& target = this->MakeTarget("target", {0, 0, 3});
        this->Change(GamePhase::GAME);
        this->driver.StepSeconds(0.25f);
        ASSERT_FALSE(this->found.empty());
        EXPECT_EQ(this->found.back(), this->AsTarget(target));
        this->Change(GamePhase::PRE_VICTORY);
        DestroyImmediate(&seek.gameObject());
        DestroyImmediate(&target.gameObject());
    }
}

TYPED_TEST(SeekKindTest, NoListenerIsFine)
{
    auto& seek = this->MakeSeeker();
    // Removal needs the same object and method that were added. The test's own class derives from
    // the fixture, hence the cast back to the type that MakeSeeker subscribed.
    TypeParam::Found(seek).Remove(static_cast<TestFixture*>(this), &TestFixture::OnFound);
    this->MakeTarget("target", {0, 0, 3});
    this->Change(GamePhase::GAME);
    // The target is found while nobody listens, so the event is raised with an empty list.
    this->driver.StepSeconds(0.25f);
    EXPECT_TRUE(this->found.empty());
}
