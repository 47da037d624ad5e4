/*
 * Checks materials as named, typed property sets with a render queue and tags, how renderers share
 * or copy them, and the table of global shader textures. The central rule is copy on access: a
 * renderer's sharedMaterial() hands out the assigned material itself, while material() first swaps
 * in a copy that belongs to that renderer. Materials are held by shared pointers, so comparing two
 * of them tells whether they are the same object, not whether their values match.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace
{
TEST(MaterialTest, PropertiesByNameAndType)
{
    Material m("Toon");
    EXPECT_EQ(m.color(), Color::white()); // every material starts with _Color
    m.SetColor(Color(1, 0.5f, 0, 1));
    m.SetFloat("_Glossiness", 0.25f);
    m.SetVector("_Source", {1, 2, 3, 4});
    const TexturePtr emblem = std::make_shared<Texture2D>(4, 4);
    m.SetTexture("_Emblem", emblem);
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m.GetVector("_Source"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.GetTexture("_Emblem").texture, emblem);
    EXPECT_TRUE(m.HasProperty("_Emblem"));
    EXPECT_FALSE(m.HasProperty("_Angle"));

    // The capture has to exist before the reads below, as it is their error messages that are
    // checked. Reading a missing property, or one of another type, gives 0 and logs an error
    // instead of failing.
    LogCapture log;
    EXPECT_FLOAT_EQ(m.GetFloat("_Angle"), 0.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Emblem"), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Material 'Toon' has no property '_Angle'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Material 'Toon': property '_Emblem' is a texture, not a float"));
}

TEST(MaterialTest, QueuesAndTags)
{
    Material opaque("Toon");
    EXPECT_EQ(opaque.renderQueue(), Material::OpaqueQueue);
    EXPECT_EQ(opaque.GetTag("RenderType"), "Opaque");
    Material glass("Transparent");
    EXPECT_TRUE(glass.transparent());
    EXPECT_EQ(glass.renderQueue(), Material::TransparentQueue);
    EXPECT_EQ(glass.GetTag("RenderType"), "Transparent");

    opaque.SetTransparent(true);
    EXPECT_EQ(opaque.renderQueue(), Material::TransparentQueue);
    // 3100 is neither of the two standard queues, so switching transparency off leaves it as it
    // is.
    opaque.SetRenderQueue(3100); // a custom queue survives the switch back
    opaque.SetTransparent(false);
    EXPECT_EQ(opaque.renderQueue(), 3100);
    opaque.SetOverrideTag("RenderType", "Wave");
    // The override wins over the value the material gives by itself; the second argument below is
    // returned when a tag has no value.
    EXPECT_EQ(opaque.GetTag("RenderType"), "Wave");
    EXPECT_EQ(opaque.GetTag("Other", "none"), "none");
}

TEST(MaterialTest, CloneIsIndependent)
{
    const MaterialPtr a = Material::Create("Unlit", Color::red());
    const MaterialPtr b = a->Clone();
    b->SetColor(Color::black());
    EXPECT_EQ(a->color(), Color::red());
    EXPECT_EQ(b->shader(), "Unlit");
    // The versions differ, so a version number can tell the clone from its source.
    EXPECT_NE(a->version(), b->version());
}

class RendererMaterialTest : public ::testing::Test
{
protected:
    // Every renderer made here is given the same shared material, so a write that leaks through
    // one shows up in the others.
    MeshRenderer& MakeRenderer(const std::string& _Name)
    {
        MeshRenderer& r = driver.world().CreateGameObject(_Name).AddComponent<MeshRenderer>();
        r.SetSharedMaterial(shared);
        return r;
    }

    HeadlessDriver driver;
    MaterialPtr shared = Material::Create("Toon", Color::grey());
};

TEST_F(RendererMaterialTest, WritingThroughOneRendererLeavesTheOthersAlone)
{
    MeshRenderer& body = MakeRenderer("body");
    MeshRenderer& other = MakeRenderer("other");
    // The first call to material() makes the renderer's own copy, and the colour is written to
    // that.
    body.material()->SetColor(Color(1, 0.5f, 0, 1));
    EXPECT_EQ(body.material()->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(shared->color(), Color::grey());
    EXPECT_EQ(other.sharedMaterial(), shared);
    EXPECT_EQ(other.sharedMaterial()->color(), Color::grey());

    // One copy per renderer: later writes go to the same copy.
    const MaterialPtr own = body.material();
    body.material()->SetFloat("_Outline", 1.0f);
    EXPECT_EQ(body.material(), own);
    // The copy has taken the place of the assigned material, so sharedMaterial() returns it too.
    EXPECT_EQ(body.sharedMaterial(), own);

    // Assigning a shared material again shares it until the next write.
    body.SetSharedMaterial(shared);
    EXPECT_EQ(body.sharedMaterial(), shared);
    // Assigning dropped the earlier copy, so this access makes a new one.
    EXPECT_NE(body.material(), shared);
}

TEST_F(RendererMaterialTest, MaterialsCopiesEverySlotOnce)
{
    MeshRenderer& r = MakeRenderer("r");
    const MaterialPtr second = Material::Create("Toon");
    r.SetSharedMaterials({shared, second});
    const std::vector<MaterialPtr> copies = r.materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], shared);
    EXPECT_NE(copies[1], second);
    // A second call returns the same pointers, not fresh copies.
    EXPECT_EQ(r.materials(), copies);
    // The single-material accessor is slot 0 of the list.
    EXPECT_EQ(r.material(), copies[0]);
}

TEST_F(RendererMaterialTest, ARendererWithoutMaterialGetsADefaultOne)
{
    MeshRenderer& r = driver.world().CreateGameObject("bare").AddComponent<MeshRenderer>();
    // This has to be checked before material() is called, because that call gives the renderer its
    // default material.
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    ASSERT_NE(r.material(), nullptr);
    EXPECT_EQ(r.material()->shader(), "Toon");
}

TEST(ShaderGlobalsTest, GlobalTexturesByName)
{
    Shader::ClearGlobals();
    const RenderTexturePtr normals = RenderTexture::Create(64, 32);
    Shader::SetGlobalTexture("_CameraNormalsTexture", normals);
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraNormalsTexture").renderTexture, normals);
    EXPECT_FALSE(Shader::GetGlobalTexture("_Missing"));
    const TexturePtr image = std::make_shared<Texture2D>(2, 2);
    Shader::SetGlobalTexture("_CameraNormalsTexture", image);
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraNormalsTexture").texture, image);
    // A name holds either an image or a render texture: setting the image clears the render
    // texture that was there.
    EXPECT_EQ(Shader::GetGlobalTexture("_CameraNormalsTexture").renderTexture, nullptr);
    // The table is static, so it is emptied to keep these textures from reaching later tests.
    Shader::ClearGlobals();
}
} // namespace
