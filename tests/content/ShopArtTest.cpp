/*
 * Checks the shop's art in two halves: the haircuts, emblems, hair materials and icons that
 * GameShopArt hands out, and the templates from which the icon pictures are taken. Names join the
 * halves, since a shot's prefab name is both the file Preview3D writes and the name under which an
 * icon is looked up. The framing test puts FramingCheck in place of a real renderer, so it
 * measures where vertices stand before the camera and not the pixels drawn.
 */
#include "characters/CharacterModel.h"
#include "content/CharacterModelTemplate.h"
#include "content/EmblemArt.h"
#include "content/ShopArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "shop/Preview3D.h"
#include "tests/engine/assets/AssetsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// Casts every index below c_HaircutCount to the enum, so a new cut is covered without touching the
// tests, as long as the enumerators run from 0 without gaps.
std::vector<Haircut> AllCuts()
{
    std::vector<Haircut> all;
    for (int i = 0; i < c_HaircutCount; ++i)
        all.push_back(static_cast<Haircut>(i));
    return all;
}

// The renderers of a built template, with the meshes they draw.
std::vector<MeshRenderer*> RenderersOf(GameObject& _Root)
{
    std::vector<MeshRenderer*> renderers;
    // The root's own renderer counts as well: a vest, drawn by its root alone, gives 1 in the
    // template test.
    _Root.GetComponentsInChildren<MeshRenderer>(renderers);
    return renderers;
}
} // namespace

TEST(ShopArtTest, FindHaircutKnowsEveryCutByNameAndRefusesAnyOther)
{
    const GameShopArt art;
    for (Haircut cut : AllCuts())
    {
        SCOPED_TRACE(HaircutName(cut));
        MeshPtr mesh = Primitives::Box(); // a bald cut must clear it
        ASSERT_TRUE(art.FindHaircut(HaircutName(cut), mesh));
        EXPECT_EQ(mesh, HaircutMesh(cut));
        // Bald is a known name with nothing to draw, so the lookup returns true and a null mesh.
        // The return value, not the mesh, tells whether the name was known.
        EXPECT_EQ(mesh == nullptr, cut == Haircut::BALD);
    }
    // Near misses on purpose: lower case, a trailing blank and the icon's name show that the match
    // is exact.
    for (const char* unknown : {"Afro", "mohawk", "", "Bald ", "Haircut_Mohawk"})
    {
        const MeshPtr box = Primitives::Box();
        MeshPtr mesh = box;
        EXPECT_FALSE(art.FindHaircut(unknown, mesh)) << '"' << unknown << '"';
        // A refused name must leave the caller's mesh untouched.
        EXPECT_EQ(mesh, box) << '"' << unknown << '"';
    }
}

TEST(ShopArtTest, FindEmblemGivesTheDrawnPictureOfThatName)
{
    const GameShopArt art;
    for (int i = 0; i < c_EmblemCount; ++i)
        EXPECT_EQ(art.FindEmblem(EmblemName(static_cast<Emblem>(i))), EmblemTexture(static_cast<Emblem>(i)));
    for (const char* unknown : {"Smiley", "star", "", "Emblem_Star"})
        EXPECT_FALSE(art.FindEmblem(unknown)) << '"' << unknown << '"';
}

TEST(ShopArtTest, AHairMaterialIsTheModelsOwnHairInAnotherColourAndEachIsItsOwn)
{
    HeadlessDriver driver;
    const CharacterModelTuning tuning = LoadCharacterModelTuning();
    GameObject* model = driver.world().Instantiate(CharacterModelTemplate(tuning));
    ASSERT_NE(model, nullptr);
    // Takes the hair from a built model, so the expected material comes from what the character
    // really wears.
    const Ref<GameObject> hair = model->GetComponent<CharacterModel>()->m_HairInstance;
    ASSERT_TRUE(hair);
    const MaterialPtr worn = hair->GetComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(worn);

    const GameShopArt art;
    // Asked for the model's own colour, the shop's material has no reason to differ, so the fields
    // can be compared one by one.
    const MaterialPtr same = art.MakeHairMaterial(tuning.m_HairColor);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->shader(), worn->shader());
    EXPECT_EQ(same->name(), worn->name());
    EXPECT_EQ(same->color(), worn->color());
    EXPECT_EQ(same->renderQueue(), worn->renderQueue());

    const Color cherry = Color::FromBytes(200, 35, 58);
    const MaterialPtr red = art.MakeHairMaterial(cherry);
    EXPECT_NE(red, same);
    EXPECT_EQ(red->color(), cherry);
    // Checked after the second material was made: if both calls shared one object, the cherry
    // colour would show here too.
    EXPECT_EQ(same->color(), tuning.m_HairColor);
}

TEST(ShopArtTest, AnIconIsReadOnceFromItsPngAndAMissingOneIsLoggedOnce)
{
    TempAssets assets;
    Texture2D picture(3, 2, Color::white());
    // One half-transparent pixel in a corner makes a flipped picture or a lost alpha show up when
    // the raw data is compared.
    picture.SetPixel(0, 0, Color::FromBytes(10, 20, 30, 128));
    std::filesystem::create_directories(assets / "resources/ShopIcons");
    const std::string file = (assets / "resources/ShopIcons/Haircut_Mohawk.png").string();
    ASSERT_TRUE(picture.SavePNG(file));

    const GameShopArt art;
    LogCapture log;
    const TexturePtr icon = art.FindIcon("Haircut_Mohawk");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->rawData(), picture.rawData());
    // With the file gone, only a texture kept in memory can answer the next request.
    std::filesystem::remove(file);
    EXPECT_EQ(art.FindIcon("Haircut_Mohawk"), icon) << "kept from the first read";
    EXPECT_TRUE(log.Entries().empty());

    const std::string missing = (assets / "resources/ShopIcons/Haircut_Afro.png").string();
    // The failure is remembered as well: two requests for the same missing icon may leave just one
    // error line.
    EXPECT_FALSE(art.FindIcon("Haircut_Afro"));
    EXPECT_FALSE(art.FindIcon("Haircut_Afro"));
    EXPECT_EQ(CountLines(log, LogLevel::Error, {missing, "no such file"}), 1);
    EXPECT_FALSE(art.FindIcon(""));
    EXPECT_EQ(log.Entries().size(), 1u) << "no name is no file to look for";
}

TEST(ShopArtTest, TheSharedArtIsOneInstance)
{
    // Two null pointers would also compare equal, so the instance has to exist first.
    ASSERT_TRUE(SharedShopArt());
    EXPECT_EQ(SharedShopArt(), SharedShopArt());
}

TEST(ShopIconTest, ThereIsOneShotPerHaircutAndOneForTheVestEachNamedAfterItsIcon)
{
    std::vector<std::string> names;
    for (const Preview3D::SnapObject& shot : ShopIconShots())
        names.push_back(shot.m_Prefab.name());
    std::vector<std::string> expected;
    for (Haircut cut : AllCuts())
        expected.push_back(HaircutIconName(cut));
    expected.push_back(c_VestIconName);
    // Order counts here: the cuts in enum order, then the vest.
    EXPECT_EQ(names, expected);
    // Spelled out literally, because the expected names above come from HaircutIconName itself and
    // would follow any change to it.
    EXPECT_EQ(HaircutIconName(Haircut::MOHAWK), "Haircut_Mohawk");
}

TEST(ShopIconTest, EachTemplateShowsItsPieceAloneInWhiteTurnedTowardsTheCameraFromAbove)
{
    HeadlessDriver driver;
    const MeshPtr vest = CharacterVestMesh(LoadCharacterModelTuning());
    for (const Preview3D::SnapObject& shot : ShopIconShots())
    {
        const std::string name = shot.m_Prefab.name();
        SCOPED_TRACE(name);
        GameObject* root = driver.world().Instantiate(shot.m_Prefab);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name(), name);
        // The root draws the piece: the cut's hair, the bare head for Bald, or the vest.
        MeshRenderer* piece = root->GetComponent<MeshRenderer>();
        ASSERT_NE(piece, nullptr);
        const MeshPtr mesh = root->GetComponent<MeshFilter>()->sharedMesh();
        ASSERT_TRUE(mesh);
        const size_t renderers = RenderersOf(*root).size();
        Haircut cut = Haircut::BALD;
        if (name == c_VestIconName)
        {
            // Compared by vertices and not by pointer, so the two vests need not be the same mesh
            // object.
            EXPECT_EQ(mesh->vertices(), vest->vertices()) << "the model's vest";
            EXPECT_EQ(renderers, 1u);
        }
        else
        {
            // Cuts off the eight characters of the prefix, so "Haircut_Mohawk" is parsed as
            // "Mohawk". The vest is handled first because its name is no haircut.
            ASSERT_TRUE(TryParseHaircut(name.substr(std::string("Haircut_").size()), cut));
            if (cut != Haircut::BALD)
            {
                EXPECT_EQ(mesh, HaircutMesh(cut));
                EXPECT_EQ(renderers, 1u) << "the hair alone";
            }
            else
                EXPECT_EQ(renderers, 2u) << "the head and its eyes";
        }
        // Without this, an empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(piece->sharedMaterials().empty());
        for (const MaterialPtr& material : piece->sharedMaterials())
        {
            EXPECT_EQ(material->shader(), "Toon");
            EXPECT_EQ(material->color(), Color::white());
        }
        // Before a camera looking along +z: the front (+z of the piece) turned part way to the side, the
        // top tipped towards the camera.
        const Quaternion turn = Quaternion::Euler(shot.m_Rotation);
        // A piece facing the camera squarely would have its front along -z, an angle of 0, and a
        // pure profile would give 90. The bounds ask for something in between.
        const float facing = Vector3::Angle(turn * Vector3::forward(), Vector3::back());
        EXPECT_GT(facing, 15.0f);
        EXPECT_LT(facing, 60.0f);
        EXPECT_LT((turn * Vector3::up()).z, -0.1f);
        EXPECT_FLOAT_EQ(shot.m_ScaleFactor, 1.0f);
        driver.world().DestroyImmediate(root);
    }
}

namespace
{
// Stands in for the drawing backend under Preview3D: checks where each copy stands before the camera.
class FramingCheck : public RenderBackend
{
public:
    bool RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out) override
    {
        EXPECT_EQ(_Width, _Height);
        // Half the picture's extent at distance 1. With a field of view of 60 degrees it is about
        // 0.577, so a vertex 2 units away may lie up to about 1.15 off the axis. One limit serves
        // both directions only because the picture is square.
        const float limit = std::tan(_Camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
        for (Transform* child : _Camera.transform().children())
        {
            const std::string name = child->gameObject().name();
            shots.push_back(name);
            float widest = 0.0f;
            for (MeshRenderer* renderer : RenderersOf(child->gameObject()))
                for (const Vector3& vertex : renderer->GetComponent<MeshFilter>()->sharedMesh()->vertices())
                {
                    // Goes from the piece's space to the world and then into the camera's, where z
                    // is the depth.
                    const Vector3 seen =
                        _Camera.transform().InverseTransformPoint(renderer->transform().TransformPoint(vertex));
                    EXPECT_GT(seen.z, 0.0f) << name;
                    // The larger of the two offsets over the depth is the vertex's place in the
                    // picture, on the same scale as the limit.
                    const float across = std::max(std::fabs(seen.x), std::fabs(seen.y)) / seen.z;
                    widest = std::max(widest, across);
                }
            EXPECT_LT(widest, limit) << name << " runs off the picture";
            // Together with the line above, the outermost vertex must land between 75 and 100
            // percent of the way to the edge, or 0.433 to 0.577 in the 60 degree example.
            EXPECT_GT(widest, limit * 0.75f) << name << " is lost in the picture";
        }
        // Hands back a plain white picture and reports success, so that Preview3D has something to
        // write to its files.
        _Out.Resize(_Width, _Height);
        _Out.Fill(Color::white());
        return true;
    }

    std::vector<std::string> shots;
};
} // namespace

TEST(ShopIconTest, PreviewThreeDFramesEveryPieceWholeAndWritesItUnderItsIconsName)
{
    HeadlessDriver driver;
    FramingCheck framing;
    RenderBackend::Register(driver.world(), framing);
    TempDir folder;
    const std::vector<Preview3D::SnapObject> shots = ShopIconShots();
    Preview3D& preview = Preview3D::Spawn(driver.world(), [&](Preview3D& _Preview) {
        _Preview.m_Anchor = Preview3D::SnapAnchor::PIVOT;
        // Equal sides, as the check's single limit requires.
        _Preview.m_Resolution = {64, 64};
        _Preview.m_Objects = shots;
        _Preview.m_ExportFolder = folder.path().string();
    });
    // The ten seconds keep a preview that never finishes from hanging the test.
    EXPECT_TRUE(driver.RunUntil([&] { return preview.finished(); }, 10.0f));
    // The check is declared after the driver and so dies before it. It has to be taken off the
    // world while it still exists.
    RenderBackend::Unregister(driver.world(), framing);
    EXPECT_FALSE(preview.failed());

    std::vector<std::string> names;
    std::vector<std::string> files;
    for (const Preview3D::SnapObject& shot : shots)
    {
        names.push_back(shot.m_Prefab.name());
        files.push_back((folder.path() / (shot.m_Prefab.name() + ".png")).string());
    }
    // Equal lists mean that each piece came before the camera exactly once and in the order of the
    // shots.
    EXPECT_EQ(framing.shots, names);
    EXPECT_EQ(preview.writtenFiles(), files);
}
