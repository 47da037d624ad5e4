/*
 * Checks the character model that the template builds: its parts, its colours and cosmetics, and
 * the animations its calls set off. Each model has an animated body and a separate ragdoll with
 * its own renderers, so the appearance tests look at both. Several tests spawn a second model to
 * show that a change to one does not reach the other through a shared material. Animation calls
 * only set triggers, so the driver has to step before the new state can be read.
 */
#include "ModelFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

#include <set>
#include <string>

namespace
{
// Searches depth first and starts with the root itself, so a root with the right name is a match.
// Returns the first match, or null when there is none.
Transform* FindBelow(Transform& _Root, const std::string& _Name)
{
    if (_Root.gameObject().name() == _Name)
        return &_Root;
    for (Transform* child : _Root.children())
        if (Transform* found = FindBelow(*child, _Name))
            return found;
    return nullptr;
}

void ExpectAllOnLayer(Transform& _Root, int _Layer)
{
    EXPECT_EQ(_Root.gameObject().layer(), _Layer) << _Root.gameObject().name();
    for (Transform* child : _Root.children())
        ExpectAllOnLayer(*child, _Layer);
}

// Starts from the first renderer's box instead of an empty one, which would pull the origin into
// the result. The root must have at least one renderer, as front() needs an element.
Bounds RendererBounds(GameObject& _Root)
{
    std::vector<Renderer*> renderers;
    _Root.GetComponentsInChildren(renderers);
    Bounds all = renderers.front()->bounds();
    for (Renderer* r : renderers)
    {
        all.Encapsulate(r->bounds().min());
        all.Encapsulate(r->bounds().max());
    }
    return all;
}
} // namespace

TEST_F(ModelTest, TheTemplateBuildsEveryNamedPart)
{
    CharacterModel& model = Spawn();
    ASSERT_TRUE(model.m_Model && model.m_Ragdoll && model.m_Target && model.m_ArrowGo);
    ASSERT_TRUE(model.m_ModelRenderer && model.m_RagdollRenderer && model.m_RagdollRigidbody && model.m_Animator);
    ASSERT_TRUE(model.m_HairInstance && model.m_VestInstance && model.m_RagdollHairInstance && model.m_RagdollVestInstance);
    EXPECT_TRUE(model.m_HatContainer);
    EXPECT_EQ(model.m_CelebrationCount, CharacterCelebrationCount());
    EXPECT_GE(model.m_CelebrationCount, 3);

    Transform& body = model.m_Model->transform();
    for (const char* part : {"Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR", "Vest", "Hair", "Eyes"})
    {
        EXPECT_NE(FindBelow(body, part), nullptr) << "body part " << part;
        // The ragdoll has no separate hips and torso: its root object, Ragdoll, stands for both.
        // The other parts keep the names they have in the body.
        EXPECT_NE(FindBelow(model.m_Ragdoll->transform(), part == std::string("Hips") || part == std::string("Torso")
                                                               ? "Ragdoll"
                                                               : part),
                  nullptr)
            << "ragdoll part " << part;
    }
    // Every bone of the controller is bound.
    const AnimatorControllerPtr& controller = model.m_Animator->controller();
    ASSERT_TRUE(controller);
    for (int i = 0; i < controller->boneCount(); ++i)
        EXPECT_NE(model.m_Animator->bone(i), nullptr) << controller->boneName(i);
    for (const char* state : {"Idle", "Run", "Jump"})
        EXPECT_GE(controller->FindTrigger(state), 0) << state;
    for (int i = 0; i < model.m_CelebrationCount; ++i)
        EXPECT_GE(controller->FindTrigger("Celebration_" + std::to_string(i)), 0) << i;
    // The number just past the last celebration must be unknown, so the count matches the
    // controller exactly: with a count of 3, Celebration_3 gives -1.
    EXPECT_EQ(controller->FindTrigger("Celebration_" + std::to_string(model.m_CelebrationCount)), -1);

    // The vest carries the emblem slot and the patch that shows it.
    Renderer& vest = RendererOf(model.m_VestInstance);
    // Material 0 is the vest with its emblem slot and material 1 is the patch, one for each of the
    // mesh's two submeshes.
    ASSERT_EQ(vest.materialCount(), 2);
    EXPECT_TRUE(vest.sharedMaterials()[0]->HasProperty("_Emblem"));
    EXPECT_EQ(FilterOf(model.m_VestInstance).sharedMesh()->subMeshCount(), 2);

    // The ragdoll: jointed bodies on their own layer, out of sight; the arrow hidden too.
    EXPECT_FALSE(model.m_Ragdoll->activeSelf());
    EXPECT_FALSE(model.m_ArrowGo->activeSelf());
    ExpectAllOnLayer(model.m_Ragdoll->transform(), LayerMask::NameToLayer("Ragdoll"));
    std::vector<Rigidbody*> bodies;
    // The ragdoll is inactive at this point, hence the true, which takes inactive objects in as
    // well.
    model.m_Ragdoll->GetComponentsInChildren(bodies, true);
    EXPECT_GE(bodies.size(), 6u);
    EXPECT_EQ(bodies.front(), model.m_RagdollRigidbody.get());
    std::vector<CharacterJoint*> joints;
    model.m_Ragdoll->GetComponentsInChildren(joints, true);
    // One joint for each body but the root one, and the loop below shows them all tied straight to
    // that root: six bodies would give five joints, like the spokes of a wheel and not a chain.
    EXPECT_EQ(joints.size(), bodies.size() - 1);
    for (CharacterJoint* joint : joints)
        EXPECT_EQ(joint->connectedBody(), model.m_RagdollRigidbody.get());
    std::vector<Rigidbody*> bodiesOfModel;
    model.m_Model->GetComponentsInChildren(bodiesOfModel, true);
    EXPECT_TRUE(bodiesOfModel.empty()) << "the animated body is only looks";
}

TEST_F(ModelTest, TheHeadIsAboutAThirdOfTheHeight)
{
    CharacterModel& model = Spawn();
    // Takes the hair off first, so that the total height runs from the feet to the bare head and
    // the share does not depend on a haircut.
    model.SetHaircut(nullptr);
    const Bounds all = RendererBounds(*model.m_Model);
    const Bounds head = FindBelow(model.m_Model->transform(), "Head")->gameObject().GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(all.min().y, 0.0f, 0.01f) << "feet on the floor";
    const float share = head.size().y / all.size().y;
    EXPECT_GT(share, 0.3f);
    EXPECT_LT(share, 0.45f);
    EXPECT_GT(head.size().x, RendererOf(model.m_VestInstance).bounds().size().x * 0.9f) << "a big head";
}

TEST_F(ModelTest, InitColoursTheBodyAndADarkerRagdollAndHidesTheSpareParts)
{
    CharacterModel& model = Spawn();
    CharacterModel& other = Spawn({3.0f, 0.0f, 0.0f});
    model.Init(Color(1.0f, 0.5f, 0.0f, 1.0f));
    other.Init(Color(0.0f, 0.0f, 1.0f, 1.0f));

    EXPECT_FALSE(model.m_Target->activeSelf());
    EXPECT_FALSE(model.m_Ragdoll->activeSelf());
    EXPECT_EQ(model.m_ModelRenderer->sharedMaterial()->color(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    // The ragdoll wears the body's colour with each channel times 0.4, alpha included: 1 becomes
    // 0.4 and 0.5 becomes 0.2.
    EXPECT_EQ(model.m_RagdollRenderer->sharedMaterial()->color(), Color(0.4f, 0.2f, 0.0f, 0.4f));
    // The whole skin wears it, and the other character keeps its own.
    for (const Ref<Renderer>& skin : model.m_ModelSkinRenderers)
        EXPECT_EQ(skin->sharedMaterial()->color(), Color(1.0f, 0.5f, 0.0f, 1.0f)) << skin->gameObject().name();
    for (const Ref<Renderer>& skin : model.m_RagdollSkinRenderers)
        EXPECT_EQ(skin->sharedMaterial()->color(), Color(0.4f, 0.2f, 0.0f, 0.4f)) << skin->gameObject().name();
    EXPECT_EQ(other.m_ModelRenderer->sharedMaterial()->color(), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(model.m_ModelSkinRenderers.size(), 5u);
}

TEST_F(ModelTest, NullHairColourAndEmblemChangeNothingAndANullHaircutLeavesBothHeadsBald)
{
    CharacterModel& model = Spawn();
    model.Init(Color::white());
    const MaterialPtr hair = RendererOf(model.m_HairInstance).sharedMaterial();
    const MaterialPtr ragdollHair = RendererOf(model.m_RagdollHairInstance).sharedMaterial();
    const TextureSlot emblem = RendererOf(model.m_VestInstance).sharedMaterials()[0]->GetTexture("_Emblem");
    const MaterialPtr vest = RendererOf(model.m_VestInstance).sharedMaterials()[0];

    // Null means "leave as it is" for hair colour and emblem. The material pointers are compared,
    // not just their contents, so even a private copy that looks the same would fail.
    model.SetHairColor(nullptr);
    model.SetEmblem(nullptr);
    EXPECT_EQ(RendererOf(model.m_HairInstance).sharedMaterial(), hair);
    EXPECT_EQ(RendererOf(model.m_RagdollHairInstance).sharedMaterial(), ragdollHair);
    EXPECT_EQ(RendererOf(model.m_VestInstance).sharedMaterials()[0], vest) << "no copy made either";
    EXPECT_EQ(RendererOf(model.m_VestInstance).sharedMaterials()[0]->GetTexture("_Emblem"), emblem);

    // There must be a hair mesh to begin with, or the null haircut would have nothing to take
    // away. Here null does act: it clears the mesh on both heads.
    ASSERT_TRUE(FilterOf(model.m_HairInstance).sharedMesh());
    model.SetHaircut(nullptr);
    EXPECT_FALSE(FilterOf(model.m_HairInstance).sharedMesh());
    EXPECT_FALSE(FilterOf(model.m_RagdollHairInstance).sharedMesh());
}

TEST_F(ModelTest, CosmeticsDressBothTheBodyAndTheRagdoll)
{
    CharacterModel& model = Spawn();
    CharacterModel& other = Spawn({3.0f, 0.0f, 0.0f});
    model.Init(Color::white());
    other.Init(Color::white());

    const MeshPtr bun = HaircutMesh(Haircut::BUN);
    model.SetHaircut(bun);
    EXPECT_EQ(FilterOf(model.m_HairInstance).sharedMesh(), bun);
    EXPECT_EQ(FilterOf(model.m_RagdollHairInstance).sharedMesh(), bun);

    const MaterialPtr pink = Material::Create("Toon", Color(1.0f, 0.4f, 0.7f));
    model.SetHairColor(pink);
    EXPECT_EQ(RendererOf(model.m_HairInstance).sharedMaterial(), pink) << "the material itself, not a copy";
    EXPECT_EQ(RendererOf(model.m_RagdollHairInstance).sharedMaterial(), pink);

    const Color green(0.1f, 0.8f, 0.3f);
    model.SetVestColor(green);
    EXPECT_EQ(RendererOf(model.m_VestInstance).sharedMaterials()[0]->color(), green);
    EXPECT_EQ(RendererOf(model.m_RagdollVestInstance).sharedMaterials()[0]->color(), green);
    // The vest colour goes into a material of the model's own, unlike the hair colour, where the
    // given material itself is put on.
    EXPECT_NE(RendererOf(other.m_VestInstance).sharedMaterials()[0]->color(), green) << "no shared material changed";

    const TexturePtr skull = std::make_shared<Texture2D>(8, 8, Color::white());
    model.SetEmblem(skull);
    for (const Ref<GameObject>* vest : {&model.m_VestInstance, &model.m_RagdollVestInstance})
    {
        const std::vector<MaterialPtr>& materials = RendererOf(*vest).sharedMaterials();
        EXPECT_EQ(materials[0]->GetTexture("_Emblem").texture, skull);
        // An emblem has to be set in two places on each vest, the emblem slot of material 0 and
        // the main texture of material 1.
        EXPECT_EQ(materials[1]->mainTexture().texture, skull) << "the patch shows it";
    }
    EXPECT_NE(RendererOf(other.m_VestInstance).sharedMaterials()[0]->GetTexture("_Emblem").texture, skull);
}

TEST_F(ModelTest, MovesAndJumpsFireTheirTriggers)
{
    struct Case
    {
        void (CharacterModel::*call)();
        const char* state;
    };
    // Neighbouring cases ask for different states, so each call has to bring about a real change.
    // Jump is entered from Run and from Idle, and Run from Idle and from Jump.
    const Case cases[] = {{&CharacterModel::StartMove, "Run"},
                          {&CharacterModel::Jump, "Jump"},
                          {&CharacterModel::StopMove, "Idle"},
                          {&CharacterModel::Jump, "Jump"},
                          {&CharacterModel::StartMove, "Run"}};
    CharacterModel& model = Spawn();
    model.Init(Color::white());
    driver.Step();
    EXPECT_EQ(model.m_Animator->currentStateName(), "Idle");
    for (const Case& c : cases)
    {
        (model.*c.call)();
        driver.Step();
        EXPECT_EQ(model.m_Animator->currentStateName(), c.state);
    }
}

TEST_F(ModelTest, RunningSwingsTheLimbs)
{
    CharacterModel& model = Spawn();
    model.Init(Color::white());
    model.StartMove();
    Transform& legL = *FindBelow(model.m_Model->transform(), "LegL");
    Transform& armR = *FindBelow(model.m_Model->transform(), "ArmR");
    Transform& hips = *FindBelow(model.m_Model->transform(), "Hips");
    float widestLeg = 0.0f;
    float widestArm = 0.0f;
    // Both start beyond the expected range and on the wrong side, so the first frame replaces
    // them.
    float lowest = 10.0f;
    float highest = -10.0f;
    std::vector<MeshRenderer*> parts;
    model.m_Model->GetComponentsInChildren(parts);
    for (int i = 0; i < 60; ++i)
    {
        // The order matters: the step moves the animation on, drawing writes the pose to the
        // bones, and only then are the limbs read. Without the draw the angles would stay at rest.
        driver.Step();
        // What a drawn frame shows: the body is posed when its meshes are drawn.
        for (MeshRenderer* part : parts)
            part->renderMesh();
        widestLeg = std::max(widestLeg, Quaternion::Angle(Quaternion::identity(), legL.localRotation()));
        widestArm = std::max(widestArm, Quaternion::Angle(Quaternion::identity(), armR.localRotation()));
        lowest = std::min(lowest, hips.localPosition().y);
        highest = std::max(highest, hips.localPosition().y);
    }
    EXPECT_GT(widestLeg, 30.0f);
    EXPECT_GT(widestArm, 30.0f);
    EXPECT_GT(highest - lowest, 0.03f) << "the body bobs";
}

TEST_F(ModelTest, ACelebrationIsOneOfTheCountAndHidesTheTarget)
{
    CharacterModel& model = Spawn();
    model.Init(Color::white());
    model.m_Target->SetActive(true);
    // Set by hand, so the range of the draw is known to be 0 to 2 whatever the template's count
    // is.
    model.m_CelebrationCount = 3;
    std::set<int> drawn;
    // No step runs inside the loop, so a trigger stays pending until a later draw replaces it, and
    // it can be read off without playing it. With an even draw, the chance of 200 tries missing
    // one of three numbers is next to nothing.
    for (int draw = 0; draw < 200; ++draw)
    {
        model.PlayCelebration();
        int pending = -1;
        // Looks through all the controller's celebrations, not just the first three, so a number
        // drawn beyond the model's own count would be noticed.
        for (int i = 0; i < CharacterCelebrationCount(); ++i)
            if (model.m_Animator->IsTriggerPending("Celebration_" + std::to_string(i)))
                pending = i;
        ASSERT_GE(pending, 0);
        ASSERT_LT(pending, 3);
        drawn.insert(pending);
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(model.m_Target->activeSelf());
    driver.Step();
    // rfind from position 0 can only match at the start, so a result of 0 means the state's name
    // begins with this prefix.
    EXPECT_EQ(model.m_Animator->currentStateName().rfind("Celebration_", 0), 0u);
}

TEST_F(ModelTest, TheArrowShowsOnRequest)
{
    CharacterModel& model = Spawn();
    model.Init(Color::white());
    // The second true shows that the arrow comes back after it has been hidden.
    for (bool enable : {true, false, true})
    {
        model.SetArrowEnable(enable);
        EXPECT_EQ(model.m_ArrowGo->activeSelf(), enable);
    }
}
