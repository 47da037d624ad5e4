/*
 * Builds both kinds of titan from their template in a headless world and checks what comes out:
 * the references the titan reads, each arm's solver chain, the titan's placement, and how its
 * eyes, fists, face and stone look. Most tests go through the fixture's Spawn, which puts a titan
 * where the game does; the stone test instantiates its own because it needs altered tuning. The
 * shape tests set a blend weight, bake the mesh and compare its bounds with those of the unposed
 * shared mesh. Each test gets a new world from the fixture, so weights and rotations set in one
 * never reach another.
 */
#include "TitanContentSupport.h"

#include "content/HazardTemplates.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/core/Layers.h"
#include "content/TitanTuning.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// What differs between the kinds here: fistShape is the index "Fist" must have in the hands' mesh,
// 1 for the normal titan and 0 for the colossal one, so an index taken from one kind is wrong for
// the other.
struct Kind
{
    const char* name;
    TitanType type;
    int fistShape;
};
const Kind c_Kinds[] = {{"normal", TitanType::NORMAL, 1}, {"colossal", TitanType::COLOSSAL, 0}};
} // namespace

// Whatever is dereferenced further on is checked with ASSERT, which ends the whole test, so a
// failure on the normal titan leaves the colossal one unchecked.
TEST_F(TitanContentTest, EveryFieldTheTitanReadsIsSet)
{
    for (const Kind& kind : c_Kinds)
    {
        SCOPED_TRACE(kind.name);
        Titan& titan = Spawn(kind.type);
        EXPECT_EQ(titan.m_TitanType, kind.type);
        ASSERT_TRUE(titan.m_Animator);
        ASSERT_TRUE(titan.m_Animator->controller());
        for (const char* trigger : {"SwipeL", "SwipeR", "SwipeRiseL", "SwipeRiseR", "Smash", "EndPattern"})
            EXPECT_GE(titan.m_Animator->controller()->FindTrigger(trigger), 0) << trigger;
        EXPECT_TRUE(titan.m_SmashPrefab);
        EXPECT_TRUE(titan.m_SwipePrefab);
        ASSERT_TRUE(titan.m_HandsBlendShape);
        ASSERT_TRUE(titan.m_HandsBlendShape->sharedMesh());
        EXPECT_EQ(titan.m_HandsBlendShape->sharedMesh()->GetBlendShapeIndex("Fist"), kind.fistShape);
        for (const Ref<SkinnedMeshRenderer>& face : {titan.m_Mouth, titan.m_Teeth})
        {
            ASSERT_TRUE(face);
            ASSERT_TRUE(face->sharedMesh());
            // The shape must come first in both meshes: the angry face test below sets its weight
            // by index 0, not by name.
            EXPECT_EQ(face->sharedMesh()->GetBlendShapeIndex("Angry"), 0);
        }
        EXPECT_TRUE(titan.m_RightEye);
        EXPECT_TRUE(titan.m_LeftEye);
        // Two references to one and the same eye would pass the two checks above.
        EXPECT_NE(titan.m_RightEye.get(), titan.m_LeftEye.get());
        for (const Ref<Transform>& point :
             {titan.m_BaseRightArmAttraction, titan.m_BaseLeftArmAttraction, titan.m_RightHandTarget,
              titan.m_LeftHandTarget, titan.m_RightArmAttractionUp, titan.m_LeftArmAttractionUp, titan.LookTarget})
            EXPECT_TRUE(point);
        EXPECT_GT(titan.m_PoleXOffsets.y, titan.m_PoleXOffsets.x) << "the raised pole stands farther out";
        EXPECT_GT(titan.m_RiseTime, 0.0f);
        EXPECT_GT(titan.m_SitTime, 0.0f);

        // Each hand's solver runs down its own arm, biceps to hand, and reaches for the hand target.
        struct Side
        {
            const char* name;
            Ref<FabrikSolver> solver;
            Ref<GameObject> biceps, arm;
            Ref<Transform> target;
        };
        const Side sides[] = {{"right", titan.m_RightHand, titan.m_RightBiceps, titan.m_RightArm, titan.m_RightHandTarget},
                              {"left", titan.m_LeftHand, titan.m_LeftBiceps, titan.m_LeftArm, titan.m_LeftHandTarget}};
        for (const Side& side : sides)
        {
            SCOPED_TRACE(side.name);
            ASSERT_TRUE(side.solver);
            // The chain runs from root to tip: biceps, forearm, then the solver's own transform,
            // which is the hand.
            ASSERT_EQ(side.solver->chain().size(), 3u);
            EXPECT_EQ(side.solver->chain()[0].get(), &side.biceps->transform());
            EXPECT_EQ(side.solver->chain()[1].get(), &side.arm->transform());
            EXPECT_EQ(side.solver->chain()[2].get(), &side.solver->transform());
            // Compared by identity, so another transform at the same spot would not pass.
            EXPECT_EQ(side.solver->m_Target, side.target.get());
            ASSERT_NE(side.solver->m_Pole, nullptr);
            EXPECT_FALSE(side.solver->enabled()) << "the clips own the arms until a smash";
            for (const Ref<GameObject>& part : {side.biceps, side.arm})
            {
                // Asking for the base class accepts a collider of whatever shape. The forearm also
                // carries a box for the open hand, and only the one collider returned here is
                // checked.
                const Collider* collider = part->GetComponent<Collider>();
                ASSERT_NE(collider, nullptr) << part->name();
                EXPECT_TRUE(collider->isTrigger()) << part->name();
                EXPECT_EQ(part->layer(), LayerMask::NameToLayer("Titan")) << part->name();
                EXPECT_EQ(part->tag(), c_DeathTag) << part->name();
            }
        }
        // The titan's right is the world's -x once it faces the arena.
        EXPECT_LT(titan.m_RightBiceps->transform().position().x, titan.m_LeftBiceps->transform().position().x);
    }
    // The capture belongs to the fixture, so this one call covers the errors of both spawns.
    ExpectNoErrorsButTheMissingManager(log);
}

TEST_F(TitanContentTest, TheTitanLoomsPastTheFarEdgeAndTheColossalOneIsBiggerAndFarther)
{
    Titan& normal = Spawn(TitanType::NORMAL);
    Titan& colossal = Spawn(TitanType::COLOSSAL);
    // The right eye's height stands for the head's, and the right biceps' z for the chest's.
    const auto headHeight = [](const Titan& _Titan) { return _Titan.m_RightEye->transform().position().y; };
    const auto chestZ = [](const Titan& _Titan) { return _Titan.m_RightBiceps->transform().position().z; };
    EXPECT_EQ(normal.transform().forward().z < 0.0f, true) << "faces the camera, along -z";
    // Normal arenas reach about 15 from the middle, the colossal one 20.
    EXPECT_GT(chestZ(normal), 15.0f);
    EXPECT_GT(chestZ(colossal), 20.0f);
    EXPECT_GT(chestZ(colossal), chestZ(normal));
    EXPECT_GT(headHeight(normal), 25.0f) << "a giant";
    EXPECT_GT(headHeight(colossal), headHeight(normal));
    // Its smashes aim from its root: that far from the arena's middle.
    EXPECT_NEAR(normal.transform().position().z, 35.0f, 1e-4f);
    // Unlike the bounds above, these two are exact placements: moving a titan means changing its
    // number here.
    EXPECT_NEAR(colossal.transform().position().z, 60.0f, 1e-4f);
}

TEST_F(TitanContentTest, TheEyesPupilsLookWhereTheTitansTurnPointsThem)
{
    // The titan turns an eye's forward axis at the target and then adds its fixed offset; the pupil
    // must end up facing the target, not the back of the head.
    Titan& titan = Spawn(TitanType::NORMAL);
    Transform& eye = titan.m_RightEye->transform();
    const Vector3 target{4.0f, 1.0f, -3.0f};
    const Quaternion q = Quaternion::LookRotation((target - eye.position()).normalized());
    // Multiplied on the right, the offset turns the eye about its own axes after it has been
    // aimed.
    eye.SetRotation(q * Quaternion::Euler(q.x + Titan::c_EyeTiltX, q.y + Titan::c_EyeTurnY, q.z));
    // The pupil must stay the eye's first child.
    const Transform* pupil = eye.GetChild(0);
    const MeshFilter* filter = pupil->gameObject().GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // The centre of the pupil's mesh is used, not its transform's position, so the test holds even
    // if the mesh is modelled away from its pivot.
    const Vector3 pupilCentre = pupil->TransformPoint(filter->sharedMesh()->bounds().center);
    const Vector3 look = (pupilCentre - eye.position()).normalized();
    // Both vectors have length 1, so the dot product is the cosine of the angle between them: 0.99
    // allows about 8 degrees.
    EXPECT_GT(Vector3::Dot(look, (target - eye.position()).normalized()), 0.99f);
}

TEST_F(TitanContentTest, ClosingTheFistShowsOnBothHands)
{
    Titan& titan = Spawn(TitanType::NORMAL);
    SkinnedMeshRenderer* left = titan.m_LeftHand->gameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(left, nullptr);
    // If both were one renderer, the weight check below would pass without anything being carried
    // over to the left hand.
    ASSERT_NE(left, titan.m_HandsBlendShape.get());
    // Shape 1 is the normal titan's fist, as c_Kinds has it.
    titan.m_HandsBlendShape->SetBlendShapeWeight(1, 80.0f);
    // The weight is set on one renderer only; it is during this frame that the left hand has to
    // take it over.
    driver.Step();
    EXPECT_FLOAT_EQ(left->GetBlendShapeWeight(1), 80.0f);
    // The fist is smaller than the open hand: the fingers really curl in.
    const Bounds open = titan.m_HandsBlendShape->sharedMesh()->bounds();
    titan.m_HandsBlendShape->SetBlendShapeWeight(1, 100.0f);
    Mesh fist;
    titan.m_HandsBlendShape->BakeMesh(fist);
    // Makes the bounds come from the baked vertices before they are compared.
    fist.RecalculateBounds();
    EXPECT_LT(fist.bounds().size().y, open.size().y * 0.8f);
}

// The stone is not flat paint: the forearm (the part that lies across the floor in a sweep) and the
// belly carry many shades from facet to facet, none far from the stone's own colour. With no variation
// left in the tuning only the built-in bands remain (the forearm's wrist cuff).
TEST_F(TitanContentTest, TheStoneVariesFromFacetToFacet)
{
    // A variation to build with and how many distinct shades the forearm may then show: at 0.14 at
    // least 12, with 100000 as good as no upper limit; at 0 one or two.
    struct Case
    {
        float variation;
        size_t minShades, maxShades;
    };
    const Case cases[] = {{0.14f, 12, 100000}, {0.0f, 1, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variation);
        TitanTuning tuning = LoadTitanTuning();
        tuning.m_StoneVariation = c.variation;
        GameObject* go = driver.world().Instantiate(TitanTemplate(TitanType::NORMAL, tuning));
        ASSERT_NE(go, nullptr);
        const Titan& titan = *go->GetComponent<Titan>();
        const MeshFilter* fore = titan.m_RightArm->GetComponent<MeshFilter>();
        ASSERT_TRUE(fore && fore->sharedMesh());
        const std::vector<Color>& colors = fore->sharedMesh()->colors();
        // One colour for each vertex; this also rules out a mesh that has vertices but no colours.
        ASSERT_EQ(colors.size(), fore->sharedMesh()->vertices().size());
        std::set<int> shades;
        for (const Color& colour : colors)
        {
            EXPECT_GT(colour.g, 0.6f);
            EXPECT_LT(colour.g, 1.2f);
            // Green alone stands for the shade, rounded to steps of 1/256 so that tiny float
            // differences don't count: 0.999 gives 255.7 and falls together with 1.0 at 256, while
            // 0.998 gives 255.5 and lands on 255.
            shades.insert(static_cast<int>(std::lround(colour.g * 256.0f)));
        }
        EXPECT_GE(shades.size(), c.minShades);
        EXPECT_LE(shades.size(), c.maxShades);
        // titan and fore point into this object, so nothing may read them from here on.
        driver.world().Destroy(go);
        driver.Step();
    }
}

TEST_F(TitanContentTest, TheAngryFaceOpensTheMouthAndBaresTheTeeth)
{
    Titan& titan = Spawn(TitanType::NORMAL);
    for (const Ref<SkinnedMeshRenderer>& face : {titan.m_Mouth, titan.m_Teeth})
    {
        // The shared mesh's bounds don't follow the weights, so they serve as the calm face to
        // measure against.
        const Bounds calm = face->sharedMesh()->bounds();
        face->SetBlendShapeWeight(0, 100.0f);
        Mesh angry;
        face->BakeMesh(angry);
        angry.RecalculateBounds();
        EXPECT_GT(angry.bounds().size().y, calm.size().y * 1.5f) << face->gameObject().name();
    }
}
