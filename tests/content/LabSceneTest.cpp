/*
 * Loads the "Lab" scene into a headless world and checks what a player would see there: a squad
 * that follows, a moving wave panel, generated meshes, pickups and a floor that breaks and
 * regrows. The fixture opens a temporary store, registers the content and installs the game
 * systems before the test body runs. Each test then loads the scene itself and advances time only
 * through the driver. Checks read live objects between steps, so how many frames are stepped
 * before a check is part of that check.
 */
#include "collection/Collectible.h"
#include "collection/Collector.h"
#include "collection/Squad.h"
#include "collection/SquadUnit.h"
#include "collection/XPCircle.h"
#include "content/Content.h"
#include "content/GameSystems.h"
#include "core/FSMManager.h"
#include "terrain/GenerateShape.h"
#include "terrain/MeshCreator.h"
#include "terrain/PointGenerator.h"
#include "terrain/SliceGrid.h"
#include "terrain/Tile.h"
#include "showcase/ShowcaseComponents.h"
#include "titan/Shockwaves2.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The lab scene, headless on a temporary store, stepped a few seconds.
class LabSceneTest : public ::testing::Test
{
protected:
    TempDir dir;
    HeadlessDriver driver{3};

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(Store::Open(dir.path()));
        RegisterContent();
        InstallGameSystems(driver.world());
    }
    void TearDown() override
    {
        // Input is reached through static calls and outlives the fixture, so it is reset to keep
        // queued keys out of the next test. The objects are destroyed while the store is still
        // open.
        Input::Reset();
        driver.world().DestroyAll();
        Store::Close();
    }

    // The result is a snapshot of raw pointers taken at the call. Ask again after stepping if
    // objects may have come or gone.
    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> found;
        driver.world().FindObjectsOfType(found);
        return found;
    }
    GameObject& Named(const std::string& _Name)
    {
        GameObject* found = driver.world().Find(_Name);
        EXPECT_NE(found, nullptr) << _Name;
        return *found;
    }
};
} // namespace

TEST_F(LabSceneTest, EveryPieceIsBuiltWithoutAnErrorAndComesToLife)
{
    // The capture starts before the scene loads, so errors logged during the build count as well.
    LogCapture log;
    ASSERT_TRUE(driver.LoadScene("Lab"));
    driver.StepSeconds(4.0f);
    for (const LogEntry& entry : log.Entries())
        EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
    EXPECT_EQ(FSMManager::Instance()->CurrentPhase(), GamePhase::GAME) << "the services only play in the match phase";

    GameObject& walker = Named("Walker");
    Squad* squad = walker.GetComponent<Squad>();
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetUnitCount(), 5);
    for (const Ref<SquadUnit>& unit : squad->units())
    {
        ASSERT_TRUE(unit.get());
        EXPECT_TRUE(unit->isPlaying());
        // Seated behind the walker within a few seconds of the start.
        const Vector3 gap = unit->transform().position() - unit->target()->position();
        // Height is dropped from the gap, so only the distance along the floor to the unit's own
        // target counts.
        EXPECT_LT(Vector3(gap.x, 0.0f, gap.z).magnitude(), 0.6f);
    }
    EXPECT_TRUE(walker.GetComponentInChildren<XPCircle>()->isPlaying());

    std::vector<Shockwaves2*> panels = All<Shockwaves2>();
    ASSERT_EQ(panels.size(), 1u);
    // A crest crosses the panel quickly: watch it for a second.
    float lift = 0.0f;
    // The peak is kept over all frames, since a single frame might catch the panel between crests.
    // The absolute value lets a trough count too.
    for (int frame = 0; frame < 60; ++frame)
    {
        driver.Step(1);
        for (const Vector3& v : panels[0]->mesh()->vertices())
            lift = std::max(lift, std::fabs(v.y));
    }
    EXPECT_GT(lift, 0.05f) << "the wave panel stayed flat";

    std::vector<GenerateShape*> plates = All<GenerateShape>();
    ASSERT_EQ(plates.size(), 4u);
    for (GenerateShape* plate : plates)
    {
        const MeshFilter* filter = plate->GetComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        // Six indices are two triangles, a plain quad, so a plate must have a richer outline than
        // that.
        EXPECT_GT(filter->sharedMesh()->triangles().size(), 6u) << plate->gameObject().name();
    }

    std::vector<MeshCreator*> creators = All<MeshCreator>();
    ASSERT_EQ(creators.size(), 1u);
    EXPECT_EQ(creators[0]->triangles().size(), 18u) << "three faces of two triangles";
    // Three unwelded quads would hold 3 x 4 = 12 vertices, so 8 means four duplicates were merged.
    EXPECT_EQ(creators[0]->vertices().size(), 8u) << "the shared corners are welded";

    for (PointGenerator* generator : All<PointGenerator>())
        EXPECT_GT(generator->transform().childCount(), 4) << generator->gameObject().name();
    // The loop above would pass with no generators at all, so the count is checked separately.
    EXPECT_EQ(All<PointGenerator>().size(), 4u);
}

TEST_F(LabSceneTest, TheKeysSteerTheWalkerOntoTheSpoutAndItsCollectorFillsTheRing)
{
    ASSERT_TRUE(driver.LoadScene("Lab"));
    driver.Step(2);
    GameObject& walker = Named("Walker");
    const Vector3 start = walker.transform().position();
    const Vector3 spout = Named("PickupSpout").transform().position();
    Input::QueueKey(KeyCode::D, true);
    // The key stays down across frames until its release is queued. The cap of 600 frames ends the
    // loop if the walker never reaches the spout.
    for (int frame = 0; frame < 600 && walker.transform().position().x < spout.x; ++frame)
        driver.Step(1);
    Input::QueueKey(KeyCode::D, false);
    EXPECT_GT(walker.transform().position().x, start.x);
    EXPECT_NEAR(walker.transform().position().z, start.z, 1e-3f) << "D walks along +x only";

    driver.StepSeconds(6.0f);
    const Collector* collector = walker.GetComponent<Collector>();
    EXPECT_GE(collector->GetCollectibleCount(), 1) << "nothing was gathered on the spout";
    EXPECT_FALSE(All<Collectible>().empty() && collector->GetCollectibleCount() == 0);
    const XPCircle* ring = walker.GetComponentInChildren<XPCircle>();
    // The target angle is a full turn times the progression: 0.25 gives about 1.571 radians. The
    // current angle below only has to have left zero.
    EXPECT_NEAR(ring->targetAngle(), 2.0f * 3.1415927f * collector->GetCollectibleProgression(), 1e-4f);
    EXPECT_GT(ring->angle(), 0.0f);
}

TEST_F(LabSceneTest, TheSlicedFloorIsCutIntoTilesThatMeteorsBreakAndThatGrowBack)
{
    LogCapture log;
    ASSERT_TRUE(driver.LoadScene("Lab"));
    driver.Step(1);
    const SliceGrid* grid = Named("SliceTool").GetComponent<SliceGrid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->sliceCount(), std::make_pair(8, 9));
    const ShowcaseTileFloor* floor = Named("FloorPieces").GetComponent<ShowcaseTileFloor>();
    ASSERT_NE(floor, nullptr);
    // The grid's 8 by 9 slices give 72 tiles.
    ASSERT_EQ(floor->tiles().size(), 72u);
    EXPECT_EQ(driver.world().Find("SlicedFloor"), nullptr) << "the cut slab is gone, its pieces stand in its place";

    // Counts afresh at each call. Empty references are passed over, so only tiles that exist and
    // are unavailable count as broken.
    const auto broken = [&] {
        return std::count_if(floor->tiles().begin(), floor->tiles().end(),
                             [](const Ref<Tile>& _Tile) { return _Tile && !_Tile->IsAvailable(); });
    };
    long most = 0;
    for (int frame = 0; frame < 60 * 12; ++frame)
    {
        driver.Step(1);
        // The maximum is kept because tiles grow back during the twelve seconds, and the last
        // frame alone could miss the worst moment. The cast gives std::max two arguments of one
        // type.
        most = std::max(most, static_cast<long>(broken()));
    }
    EXPECT_GT(most, 0) << "no meteor broke a tile";
    EXPECT_LT(most, 72) << "a meteor's blast breaks a few cells, not the floor";
    // Every tile broken so far grows back after its delay of about 10 s (unless a later meteor hit it).
    std::vector<std::pair<Ref<Tile>, float>> down;
    for (const Ref<Tile>& tile : floor->tiles())
        if (!tile->IsAvailable())
            down.emplace_back(tile, tile->breakTime());
    // With no broken tile noted, the regrowth loop below would check nothing and still pass.
    ASSERT_FALSE(down.empty());
    driver.StepSeconds(11.0f);
    // A tile still down passes only if its break time moved past the noted one, which means it was
    // broken again meanwhile.
    for (const auto& [tile, at] : down)
        EXPECT_TRUE(tile->IsAvailable() || tile->breakTime() > at);
    for (const LogEntry& entry : log.Entries())
        EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}
