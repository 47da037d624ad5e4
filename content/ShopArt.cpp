#include "content/ShopArt.h"

#include "content/EmblemArt.h"
#include "content/ModelParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turned from facing the camera a little towards the light on the left: the three-quarter view that
// shows both the front and the side of a cut.
const Quaternion c_IconPose = Quaternion::Euler(0.0f, 210.0f, 0.0f);
// Seen from this far above (degrees), so that the top of a cut shows.
constexpr float c_IconLookDown = 16.0f;
// The view of a fresh camera, which Preview3D's is.
constexpr float c_IconFieldOfView = 60.0f;
// Room round the piece: its widest side fills the picture but for this share.
constexpr float c_IconMargin = 1.15f;

// Plain white, which the toon ramp lights in its full steps and the shop screen tints.
MaterialPtr IconMaterial()
{
    static const MaterialPtr white = []
    {
        MaterialPtr material = Material::Create("Toon", Color::white());
        material->SetName("IconWhite");
        return material;
    }();
    return white;
}

// The bare head of radius 1 with the model's eyes, for the cut that has no hair.
MeshPtr BaldHeadMesh()
{
    static const MeshPtr head = Primitives::Icosphere(1.0f, 2);
    return head;
}

MeshPtr BaldEyesMesh(const CharacterModelTuning& _Tuning)
{
    MeshBuilder b;
    const MeshPtr eye = Primitives::Icosphere(_Tuning.m_EyeSize, 1);
    for (float side : {-1.0f, 1.0f})
    {
        const Vector3 d = Vector3{side * _Tuning.m_EyeDirection.x, _Tuning.m_EyeDirection.y, _Tuning.m_EyeDirection.z}
                              .normalized();
        b.Append(*eye, d * 0.96f, Quaternion::FromToRotation(Vector3::forward(), d), {0.8f, 1.25f, 0.5f});
    }
    return b.Build("Icon_Eyes");
}

// A root named after the icon that draws _Mesh in white.
GameObject& IconRoot(World& _World, const std::string& _Name, const MeshPtr& _Mesh)
{
    GameObject& root = _World.CreateGameObject(_Name);
    AddMesh(root, _Mesh, IconMaterial());
    return root;
}

Template VestIconOf(const MeshPtr& _Vest)
{
    return Template(c_VestIconName,
                    [_Vest](World& _World) -> GameObject&
                    {
                        GameObject& root = IconRoot(_World, c_VestIconName, _Vest);
                        // The emblem's patch in white too: the icon shows the vest, whatever it carries.
                        root.GetComponent<MeshRenderer>()->SetSharedMaterials({IconMaterial(), IconMaterial()});
                        return root;
                    });
}

// Before a camera at the origin looking along +z: turned to the pose, tipped towards the camera, moved
// so that the middle of what it draws is straight ahead, and just far enough for all of it to fit.
Preview3D::SnapObject ShotOf(Template _Template, const std::vector<MeshPtr>& _Meshes)
{
    const Quaternion turn = Quaternion::AngleAxis(-c_IconLookDown, Vector3::right()) * c_IconPose;
    std::vector<Vector3> seen;
    for (const MeshPtr& mesh : _Meshes)
        for (const Vector3& vertex : mesh->vertices())
            seen.push_back(turn * vertex);
    Bounds box{seen.front(), Vector3::zero()};
    for (const Vector3& p : seen)
        box.Encapsulate(p);
    // Each vertex needs the piece at least this far away for the picture to hold it.
    const float slope = std::tan(c_IconFieldOfView * 0.5f * Mathf::Deg2Rad) / c_IconMargin;
    float distance = 0.0f;
    for (const Vector3& p : seen)
    {
        const Vector3 q = p - box.center;
        distance = std::max(distance, std::max(std::fabs(q.x), std::fabs(q.y)) / slope - q.z);
    }
    Preview3D::SnapObject shot;
    shot.m_Prefab = std::move(_Template);
    shot.m_Distance = distance;
    shot.m_Rotation = turn.eulerAngles();
    shot.m_Offset = -box.center;
    return shot;
}
} // namespace

std::string HaircutIconName(Haircut _Cut) { return std::string("Haircut_") + HaircutName(_Cut); }

bool GameShopArt::FindHaircut(const std::string& _Name, MeshPtr& _Mesh) const
{
    Haircut cut = Haircut::BALD;
    if (!TryParseHaircut(_Name, cut))
        return false;
    _Mesh = HaircutMesh(cut);
    return true;
}

TexturePtr GameShopArt::FindEmblem(const std::string& _Name) const
{
    Emblem emblem = Emblem::STAR;
    return TryParseEmblem(_Name, emblem) ? EmblemTexture(emblem) : nullptr;
}

TexturePtr GameShopArt::FindIcon(const std::string& _Name) const
{
    // No name is no icon; the catalogue says so for the item that gave none.
    if (_Name.empty())
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_IconsMutex);
    const auto found = m_Icons.find(_Name);
    if (found != m_Icons.end())
        return found->second;
    const TexturePtr icon = Texture2D::LoadPNG(Resources::Path(std::string(c_ShopIconsFolder) + "/" + _Name + ".png").string());
    m_Icons.emplace(_Name, icon);
    return icon;
}

MaterialPtr GameShopArt::MakeHairMaterial(Color _Color) const { return ::MakeHairMaterial(_Color); }

std::shared_ptr<const ShopArt> SharedShopArt()
{
    static const std::shared_ptr<const ShopArt> art = std::make_shared<GameShopArt>();
    return art;
}

Template HaircutIconTemplate(Haircut _Cut)
{
    const std::string name = HaircutIconName(_Cut);
    const MeshPtr hair = HaircutMesh(_Cut);
    if (hair)
        return Template(name, [name, hair](World& _World) -> GameObject& { return IconRoot(_World, name, hair); });
    const CharacterModelTuning tuning = LoadCharacterModelTuning();
    const MeshPtr eyes = BaldEyesMesh(tuning);
    const Color eyeColor = tuning.m_EyeColor;
    return Template(name,
                    [name, eyes, eyeColor](World& _World) -> GameObject&
                    {
                        GameObject& root = IconRoot(_World, name, BaldHeadMesh());
                        AddMesh(Piece(_World, "Eyes", root.transform()), eyes, Material::Create("Toon", eyeColor));
                        return root;
                    });
}

Template VestIconTemplate() { return VestIconOf(CharacterVestMesh(LoadCharacterModelTuning())); }

std::vector<Preview3D::SnapObject> ShopIconShots()
{
    const CharacterModelTuning tuning = LoadCharacterModelTuning();
    std::vector<Preview3D::SnapObject> shots;
    for (int i = 0; i < c_HaircutCount; ++i)
    {
        const Haircut cut = static_cast<Haircut>(i);
        const MeshPtr hair = HaircutMesh(cut);
        shots.push_back(ShotOf(HaircutIconTemplate(cut), hair ? std::vector<MeshPtr>{hair}
                                                              : std::vector<MeshPtr>{BaldHeadMesh(), BaldEyesMesh(tuning)}));
    }
    const MeshPtr vest = CharacterVestMesh(tuning);
    shots.push_back(ShotOf(VestIconOf(vest), {vest}));
    return shots;
}
