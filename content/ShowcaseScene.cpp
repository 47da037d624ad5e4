/*
 * Assembles a scene in which nothing is at stake: camera and sun first, then the floor, the wave
 * grids, the interface and finally the characters. The interface has to come before the
 * characters, because the player's mover is given the joystick that BuildInterface returns. Floor,
 * waves and player all take their limits from one arena radius, each with its own margin. The two
 * public scenes differ only in the time between blows, which is passed down to the wave starter.
 */
#include "characters/VisualJoystick.h"
#include "content/CameraRig.h"
#include "content/ModelParts.h"
#include "content/Scenes.h"
#include "content/WaveManager.h"
#include "showcase/ShowcaseComponents.h"
#include "core/FSMManager.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveData.h"
#include "titan/ShockwaveManager.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "map/MapManager.h"
#include "map/Unit_MapManager.h"
#include "util/FPSDisplayer.h"

#include <array>

// A look at the renderer, the interface and the waves without a match: an arena of tiles under the game
// camera's angle, characters walking about, the joystick steering the white one, a banner fading in and
// out, and the frame counter.
namespace
{
// Colour-blind-safe hues (Okabe and Ito) for the characters.
constexpr std::array<Color, 7> c_Palette = {Color::FromBytes(230, 159, 0),  Color::FromBytes(86, 180, 233),
                                            Color::FromBytes(0, 158, 115),  Color::FromBytes(240, 228, 66),
                                            Color::FromBytes(0, 114, 178),  Color::FromBytes(213, 94, 0),
                                            Color::FromBytes(204, 121, 167)};

// Limits the centres of the floor tiles. The wave grids are cut at 12.6, the player is given 12
// and the wave starter 10, all derived from this value; the bots' radii are set separately and
// reach 9.6.
constexpr float c_ArenaRadius = 13.0f;
// From the centre of a cell to its corner. The drawn tile is 5 percent smaller, which leaves a
// seam of about 0.05 between neighbours.
constexpr float c_HexRadius = 0.6f;
constexpr float c_TileDepth = 0.9f;

void BuildCameraAndLight(World& _World)
{
    GameObject& camera = _World.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    Camera& cam = camera.AddComponent<Camera>();
    // Far and high enough that the whole arena fits the width of a portrait screen.
    cam.SetFieldOfView(60.0f);
    camera.transform().SetPosition({0.0f, 34.0f, -26.0f});
    // Has to follow SetPosition, since the direction is taken from where the camera stands. From
    // there it looks down at about 54 degrees.
    camera.transform().LookAt(Vector3{0.0f, 0.0f, -1.0f});

    BuildSun(_World);
}

// Every tile has a collider on the "Tile" layer, and the floor's tops are baked into the navigation mesh,
// so the debug panel has colliders and a mesh to draw.
void BuildArena(World& _World)
{
    GameObject& arena = _World.CreateGameObject("Arena");
    const int tileLayer = LayerMask::NameToLayer("Tile");
    NavMeshBuildInput walkable;
    // One mesh and three materials serve all tiles; only the position and the choice of shade
    // differ from tile to tile.
    const MeshPtr hex = Primitives::Cylinder(c_HexRadius * 0.95f, c_TileDepth, 6);
    const std::array<MaterialPtr, 3> sand = {Material::Create("Toon", Color::FromBytes(244, 214, 160)),
                                             Material::Create("Toon", Color::FromBytes(238, 200, 140)),
                                             Material::Create("Toon", Color::FromBytes(250, 226, 182))};
    // Flat-topped hexagons (a corner on +x): columns 1.5 r apart, rows sqrt(3) r apart, odd columns offset.
    const float dx = 1.5f * c_HexRadius;
    const float dz = std::sqrt(3.0f) * c_HexRadius;
    // The division is cut to a whole number, so one is added to reach the rim: 13 / 0.9 gives 14
    // and thus 15 columns to each side, 13 / 1.039 gives 12 and thus 13 rows. The surplus cells
    // fail the distance test below.
    const int columns = static_cast<int>(c_ArenaRadius / dx) + 1;
    const int rows = static_cast<int>(c_ArenaRadius / dz) + 1;
    for (int c = -columns; c <= columns; ++c)
        for (int r = -rows; r <= rows; ++r)
        {
            const float x = static_cast<float>(c) * dx;
            // The lowest bit tells odd columns from even ones for negative numbers too, where c %
            // 2 would give -1. Column 1, row 0 lies at x 0.9, z 0.52.
            const float z = (static_cast<float>(r) + ((c & 1) ? 0.5f : 0.0f)) * dz;
            if (x * x + z * z > c_ArenaRadius * c_ArenaRadius)
                continue;
            // The remainder of a negative number is negative, so 3 is added to each part to keep
            // the index within 0 to 2. Column -4, row 2 gives (-1 + 3 + 2 + 3) % 3 = 1. Each step
            // along a column moves on to the next shade.
            const int shade = ((c % 3) + 3 + (r % 3) + 3) % 3;
            GameObject& tile = AddMeshObject(_World, "Tile", hex, sand[static_cast<size_t>(shade)], &arena.transform());
            // Lowered by half its depth, so that the top of the floor lies at height 0, where the
            // characters stand.
            tile.transform().SetLocalPosition({x, -c_TileDepth * 0.5f, z});
            tile.SetLayer(tileLayer);
            // A square box of 0.96 stands in for the hexagon, so the collider does not follow the
            // tile's outline exactly.
            tile.AddComponent<BoxCollider>().SetSize({c_HexRadius * 1.6f, c_TileDepth, c_HexRadius * 1.6f});
            // Slightly wider than the collider: 1.02 against rows 1.039 apart and columns 0.9
            // apart. The boxes overlap across columns and all but meet along them.
            walkable.AddBox({x, -c_TileDepth * 0.5f, z}, {c_HexRadius * 1.7f, c_TileDepth, c_HexRadius * 1.7f});
        }
    // Baked once all boxes are collected. In a world without a navigation system the arena is
    // built all the same, only without the mesh.
    if (NavMeshSystem* nav = _World.GetSystem<NavMeshSystem>())
        nav->Bake(walkable);
}

// Drops the triangles of a wave grid that lie off the round arena, so no square corner shows.
void KeepInsideDisc(Mesh& _Mesh, Vector3 _MeshPosition, float _Radius)
{
    // Works on the mesh it is given, so that mesh must not be shared with another tile. Only the
    // triangle list is replaced; the vertices stay, including those no longer used.
    const std::vector<Vector3>& vertices = _Mesh.vertices();
    const std::vector<int>& triangles = _Mesh.triangles();
    std::vector<int> kept;
    // Written as t + 2 < size so that an empty list or an incomplete last triple is never read
    // past its end.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        // The centre of the triangle in world space decides. Only the position is added, so this
        // holds for a tile that is neither turned nor scaled. A corner may reach a little beyond
        // the radius, which is why the caller passes one smaller than the arena's.
        const Vector3 c = (vertices[static_cast<size_t>(triangles[t])] + vertices[static_cast<size_t>(triangles[t + 1])] +
                           vertices[static_cast<size_t>(triangles[t + 2])]) / 3.0f + _MeshPosition;
        if (c.x * c.x + c.z * c.z <= _Radius * _Radius)
            kept.insert(kept.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
    }
    _Mesh.SetTriangles(kept);
}

// Wave tiles sit just under the tops of the floor pieces: at rest they are hidden, and a rising ring
// pushes through the floor as a visible crest.
void BuildWaveTiles(World& _World, float _WaveInterval)
{
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
    BuildShockwaveManager(_World);
    const ShockwaveDataPtr normal = ShockwaveData::Shared("NormalShockwave");
    const ShockwaveDataPtr charged = ShockwaveData::Shared("ChargedShockwave");
    const MaterialPtr crest = Material::Create("Toon", Color::FromBytes(250, 140, 85));
    const float half = c_ArenaRadius;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
        {
            // Made anew for each of the four tiles, because each is cut along a different quarter
            // of the rim.
            const MeshPtr grid = Primitives::Plane({half, half}, 52, 52);
            // The centres lie at -6.5 and 6.5, so the four squares of 13 join without a gap and
            // span -13 to 13. The height of -0.2 is measured from the floor's top at 0.
            const Vector3 center{(i - 0.5f) * half, -0.2f, (k - 0.5f) * half};
            KeepInsideDisc(*grid, center, c_ArenaRadius - 0.4f);
            GameObject& tile = AddMeshObject(_World, "WaveTile", grid, crest);
            tile.transform().SetPosition(center);
            Shockwave& wave = tile.AddComponent<Shockwave>();
            // Has to match the size of the grid made above.
            wave.m_Size = {half, half};
            wave.m_NormalData = normal;
            wave.m_ChargedData = charged;
        }
    ShowcaseWaveStarter& starter = _World.CreateGameObject("WaveStarter").AddComponent<ShowcaseWaveStarter>();
    starter.m_ArenaRadius = c_ArenaRadius - 3.0f;
    starter.m_Interval = _WaveInterval;
}

// The root stands on the ground and carries the shadow and whatever moves the character; body and
// visor are children and follow it. The two meshes are made on the first call and shared by all
// characters, while each gets a material of its own for its colour.
GameObject& BuildCharacter(World& _World, const std::string& _Name, Color _Color)
{
    GameObject& root = _World.CreateGameObject(_Name);
    static const MeshPtr body = Primitives::Capsule(0.42f, 1.5f, 10, 3);
    static const MeshPtr visor = Primitives::Box({0.5f, 0.16f, 0.14f}, 0.04f);
    GameObject& bodyObject = AddMeshObject(_World, "Body", body, Material::Create("Toon", _Color), &root.transform());
    // Half the body's height of 1.5, which puts its lower end at the root.
    bodyObject.transform().SetLocalPosition({0.0f, 0.75f, 0.0f});
    GameObject& visorObject =
        AddMeshObject(_World, "Visor", visor, Material::Create("Toon", Color(0.12f, 0.12f, 0.18f)), &root.transform());
    // Placed towards +z and reaching 0.45 forward, just past the body's 0.42, so that one can see
    // which way a character faces.
    visorObject.transform().SetLocalPosition({0.0f, 1.15f, 0.38f});
    root.AddComponent<BlobShadow>().SetRadius(0.55f);
    return root;
}

void BuildCharacters(World& _World, CustomPackages::VisualJoystick& _Joystick)
{
    GameObject& player = BuildCharacter(_World, "Player", Color::white());
    player.transform().SetPosition({0.0f, 0.0f, -2.0f});
    ShowcaseJoystickMover& mover = player.AddComponent<ShowcaseJoystickMover>();
    mover.m_Joystick = &_Joystick;
    mover.m_ArenaRadius = c_ArenaRadius - 1.0f;

    _World.CreateGameObject("MapManager").AddComponent<BrindlePackages::Tech::MapManager>();
    for (int i = 0; i < 15; ++i)
    {
        // Fifteen bots share seven colours, so the palette starts over: bots 0, 7 and 14 look
        // alike.
        GameObject& bot = BuildCharacter(_World, "Bot", c_Palette[static_cast<size_t>(i) % c_Palette.size()]);
        bot.AddComponent<BrindlePackages::Tech::Unit_MapManager>();
        ShowcaseWanderer& wanderer = bot.AddComponent<ShowcaseWanderer>();
        // Four rings at 3, 5.2, 7.4 and 9.6, all well inside the arena.
        wanderer.m_Radius = 3.0f + static_cast<float>(i % 4) * 2.2f;
        // The size is 1.5, 2.1 or 2.7 and the sign comes from whether i is odd: bot 5 gets +2.7,
        // bot 6 gets -1.5. The ring follows from i % 4, so bots on one ring share a sign and
        // neighbouring rings have opposite ones.
        wanderer.m_Speed = (i % 2 ? 1.0f : -1.0f) * (1.5f + static_cast<float>(i % 3) * 0.6f);
        // Bots on the same ring are four apart in i and so 188 apart in phase, which keeps them
        // from starting in one spot.
        wanderer.m_Phase = static_cast<float>(i) * 47.0f;
    }
}

// Returns a reference to a component that the world's canvas holds, so it is good only as long as
// that object exists.
CustomPackages::VisualJoystick& BuildInterface(World& _World)
{
    GameObject& canvasObject = CreateUIObject(_World, "Canvas");
    canvasObject.AddComponent<Canvas>();
    _World.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    Transform* canvas = &canvasObject.transform();

    // The joystick's area: the lower two thirds of the screen.
    GameObject& area = CreateUIObject(_World, "JoystickArea", canvas);
    RectTransform& areaRect = RectTransform::Require(area);
    // Stretch first (it spans the whole parent), then the anchors narrow it.
    areaRect.Stretch();
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.66f});
    GameObject& base = CreateUIObject(_World, "Base", &area.transform());
    RectTransform& baseRect = RectTransform::Require(base);
    baseRect.SetSizeDelta({280.0f, 280.0f});
    baseRect.SetAnchoredPosition({0.0f, -300.0f});
    Image& baseImage = base.AddComponent<Image>();
    baseImage.SetSprite(UISprites::Circle(280.0f));
    baseImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.35f));
    GameObject& knob = CreateUIObject(_World, "Knob", &base.transform());
    RectTransform::Require(knob).SetSizeDelta({130.0f, 130.0f});
    Image& knobImage = knob.AddComponent<Image>();
    knobImage.SetSprite(UISprites::Circle(130.0f));
    knobImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.9f));
    CustomPackages::VisualJoystick& joystick = area.AddComponent<CustomPackages::VisualJoystick>();
    // The knob is a child of the base, so it goes along wherever the base is moved.
    joystick.m_ContainerTr = &baseRect;
    joystick.m_DotTr = RectTransform::Of(knob);
    joystick.m_Amplitude = 110.0f;

    // The banner view at the top.
    GameObject& banner = CreateUIObject(_World, "Banner", canvas);
    RectTransform& bannerRect = RectTransform::Require(banner);
    bannerRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // Anchors and pivot are both at the top centre, so the offset runs from the canvas's upper
    // edge to the banner's: it covers 120 to 270 below the top on a screen of any height.
    bannerRect.SetPivot({0.5f, 1.0f});
    bannerRect.SetSizeDelta({900.0f, 150.0f});
    bannerRect.SetAnchoredPosition({0.0f, -120.0f});
    Image& plate = banner.AddComponent<Image>();
    plate.SetSprite(UISprites::RoundedRect(48.0f));
    // Sliced keeps the rounded corners in shape while the middle stretches to 900 by 150.
    plate.SetType(ImageType::Sliced);
    plate.SetColor(Color::FromBytes(255, 120, 60, 235));
    // Sits on the banner itself, so one alpha fades the plate and the title below it together.
    CanvasGroup& group = banner.AddComponent<CanvasGroup>();
    GameObject& title = CreateUIObject(_World, "Title", &banner.transform());
    RectTransform::Require(title).Stretch();
    Text& text = title.AddComponent<Text>();
    text.SetText("SHOCKWAVE ARENA");
    text.SetFontSize(68);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor(Color::white());
    text.SetOutline(true);
    ShowcaseBannerView& view = banner.AddComponent<ShowcaseBannerView>();
    view.m_Group = &group;
    view.m_FadeInDuration = 0.4f;
    view.m_FadeOutDuration = 0.4f;

    _World.CreateGameObject("FPS").AddComponent<CustomPackages::FPSDisplayer>();
    return joystick;
}

void BuildShowcase(World& _World, float _WaveInterval)
{
    BuildCameraAndLight(_World);
    BuildArena(_World);
    BuildWaveTiles(_World, _WaveInterval);
    // The argument is evaluated before the call, so the canvas and the joystick exist when the
    // first character is made.
    BuildCharacters(_World, BuildInterface(_World));
}
} // namespace

// With a blow every second and a wave's life of about 2.6 s, two or three waves roll at a time.
void BuildShowcaseScene(World& _World) { BuildShowcase(_World, 1.0f); }

// A wave lives about 2.6 s: a blow every 0.26 s keeps ten of them rolling, the renderer's worst case.
void BuildShowcaseBenchScene(World& _World) { BuildShowcase(_World, 0.26f); }
