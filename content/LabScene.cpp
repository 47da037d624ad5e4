/*
 * Fills a world with a demo scene: BuildLabScene runs the builders in turn, and each section sets
 * up its objects, wires their components together and adds a title. BuildInterface comes before
 * the sections, because it makes the canvas their titles hang on and the joystick that BuildWalker
 * hands to the walker. Titles are canvas elements placed from floor coordinates, so they match
 * their pieces only while the camera keeps the height, angle and position AddTitle computes with.
 */
#include "characters/VisualJoystick.h"
#include "collection/Collectible.h"
#include "collection/Collector.h"
#include "collection/Squad.h"
#include "collection/SquadUnit.h"
#include "collection/XPCircle.h"
#include "content/HazardTemplates.h"
#include "content/InterfaceParts.h"
#include "content/ModelParts.h"
#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "showcase/ShowcaseComponents.h"
#include "terrain/Face.h"
#include "terrain/SliceGrid.h"
#include "terrain/GenerateShape.h"
#include "terrain/MeshCreator.h"
#include "terrain/PointGeneratorCircle.h"
#include "terrain/PointGeneratorParallelepiped.h"
#include "terrain/PointGeneratorRectangle.h"
#include "terrain/PointGeneratorSphere.h"
#include "titan/ShockwaveData.h"
#include "titan/Shockwaves2.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/Slicer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "map/MapManager.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

// The toolbox pieces the match leaves out, side by side under a camera looking straight down: plates,
// point placements, a stitched mesh, a wave panel, and a walker with its squad gathering pick-ups.
namespace
{
// Straight down from this height, so floor distances map evenly to the screen and a title can sit at a
// fixed share of the screen height above its piece.
constexpr float c_CameraHeight = 30.0f;
constexpr float c_FieldOfView = 60.0f;
// Read by both the camera and AddTitle, so the titles follow a shift along z. The camera stays at
// x = 0, and AddTitle has no term for another x.
constexpr float c_CameraZ = 0.0f;
// Width over height, 0.5625. AddTitle uses this and not the real screen's ratio, so on a screen of
// another shape the titles away from x = 0 shift against their pieces.
constexpr float c_ReferenceAspect = 1080.0f / 1920.0f;

const Color c_Floor = Color::FromBytes(244, 214, 160);
const Color c_PlateColor = Color::FromBytes(86, 180, 233);
const Color c_MarkerColor = Color::FromBytes(0, 158, 115);
const Color c_MeshColor = Color::FromBytes(204, 121, 167);
const Color c_WaveColor = Color::FromBytes(250, 140, 85);
const Color c_UnitColor = Color::FromBytes(0, 114, 178);
const Color c_TileLight = Color::FromBytes(214, 190, 150);
const Color c_TileDark = Color::FromBytes(176, 150, 112);
const Color c_TileSide = Color::FromBytes(120, 96, 70);
const Color c_Pit = Color::FromBytes(52, 40, 34);

// Half the stretch of floor in view at y = 0: 30 * tan(30 degrees) = 17.32. So z runs from about
// -17.3 to 17.3 and, at the reference aspect, x from about -9.7 to 9.7.
float HalfViewHeight() { return c_CameraHeight * std::tan(c_FieldOfView * 0.5f * 3.1415927f / 180.0f); }

void BuildCameraAndLight(World& _World)
{
    GameObject& camera = _World.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>().SetFieldOfView(c_FieldOfView);
    camera.transform().SetPosition({0.0f, c_CameraHeight, c_CameraZ});
    // A pitch of 90 degrees looks straight down with +z towards the top of the screen, the
    // direction AddTitle counts on.
    camera.transform().SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));

    GameObject& sun = _World.CreateGameObject("Sun");
    sun.AddComponent<Light>().SetType(LightType::Directional);
    // Low and from the side, so that slopes and wave crests read from straight above.
    sun.transform().SetRotation(Quaternion::Euler(40.0f, 100.0f, 0.0f));

    GameObject& floor = AddMeshObject(_World, "Floor", Primitives::Plane({60.0f, 60.0f}, 1, 1),
                                      Material::Create("Toon", c_Floor));
    // Slightly under y = 0, so that pieces lying at y = 0, such as the wave panel, do not share a
    // plane with the floor and flicker against it.
    floor.transform().SetPosition({0.0f, -0.05f, 0.0f});
}

// A title on a dark glass plate, centred over the floor point (_X, _Z).
void AddTitle(World& _World, Transform& _Canvas, const std::string& _Text, float _X, float _Z)
{
    const float half = HalfViewHeight();
    // Turns floor units into a share of the canvas, 0.5 being the centre: (-4.8, 2.2) gives 0.5 -
    // 4.8 / 19.49 = 0.254 and 0.5 + 2.2 / 34.64 = 0.564. It is exact at y = 0; higher points
    // appear further from the centre.
    const Vector2 anchor{0.5f + _X / (2.0f * half * c_ReferenceAspect), 0.5f + (_Z - c_CameraZ) / (2.0f * half)};
    GameObject& plate = CreateUIObject(_World, "Title " + _Text, &_Canvas);
    RectTransform& rect = RectTransform::Require(plate);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    // An estimate of 26 units a character plus 40 of margin: "WAVE PANEL" has 10 characters, so
    // 300. size() counts bytes, which suits plain ASCII titles.
    rect.SetSizeDelta({40.0f + 26.0f * static_cast<float>(_Text.size()), 70.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    AddRounded(plate, c_PanelColor, 28.0f);
    AddLabel(_World, "Label", plate.transform(), _Text, 40, TextAnchor::MiddleCenter);
}

// Returns the joystick and hands the canvas transform back through _Canvas, the parent the
// sections use for their titles.
CustomPackages::VisualJoystick& BuildInterface(World& _World, Transform*& _Canvas)
{
    GameObject& canvasObject = CreateUIObject(_World, "Canvas");
    canvasObject.AddComponent<Canvas>();
    _World.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    _Canvas = &canvasObject.transform();

    // The joystick's area: the lower third of the screen, where the walker is.
    GameObject& area = CreateUIObject(_World, "JoystickArea", _Canvas);
    RectTransform& areaRect = RectTransform::Require(area);
    // Stretch first: it spans the whole parent, then the anchors narrow it.
    areaRect.Stretch();
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.4f});
    GameObject& base = CreateUIObject(_World, "Base", &area.transform());
    RectTransform& baseRect = RectTransform::Require(base);
    baseRect.SetSizeDelta({240.0f, 240.0f});
    // In the lower left corner at rest, clear of the walker's floor.
    baseRect.SetAnchoredPosition({-330.0f, -150.0f});
    Image& baseImage = base.AddComponent<Image>();
    baseImage.SetSprite(UISprites::Circle(240.0f));
    baseImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.35f));
    // A child of the base, so moving the base carries the knob along. The joystick component
    // itself sits on the area and is given these two rectangles to work on.
    GameObject& knob = CreateUIObject(_World, "Knob", &base.transform());
    RectTransform::Require(knob).SetSizeDelta({110.0f, 110.0f});
    Image& knobImage = knob.AddComponent<Image>();
    knobImage.SetSprite(UISprites::Circle(110.0f));
    knobImage.SetColor(Color(1.0f, 1.0f, 1.0f, 0.9f));
    CustomPackages::VisualJoystick& joystick = area.AddComponent<CustomPackages::VisualJoystick>();
    joystick.m_ContainerTr = &baseRect;
    joystick.m_DotTr = RectTransform::Of(knob);
    joystick.m_Amplitude = 95.0f;
    return joystick;
}

// Plates of a few side counts in a row.
void BuildPlates(World& _World, Transform& _Canvas)
{
    constexpr std::array<int, 4> c_Sides = {3, 4, 6, 8};
    const MaterialPtr material = Material::Create("Toon", c_PlateColor);
    for (size_t i = 0; i < c_Sides.size(); ++i)
    {
        GameObject& plate = AddMeshObject(_World, "Plate" + std::to_string(c_Sides[i]), Primitives::Quad(), material);
        // Centres at x = -6.6, -2.2, 2.2 and 6.6, even about the title at 0. The row is laid out
        // for four: a fifth plate would land at 11, out of view.
        plate.transform().SetPosition({-6.6f + 4.4f * static_cast<float>(i), 0.0f, 12.5f});
        GenerateShape& shape = plate.AddComponent<GenerateShape>();
        shape.m_Mf = plate.GetComponent<MeshFilter>();
        shape.m_SideCount = c_Sides[i];
        shape.m_Radius = 1.7f;
        shape.m_BorderWidth = 0.35f;
        shape.m_BorderHeight = 0.3f;
        shape.m_Thickness = 0.4f;
    }
    AddTitle(_World, _Canvas, "SHAPE PLATES", 0.0f, 15.6f);
}

// The four placements, each filling its own patch with small markers.
void BuildPointPlacements(World& _World, Transform& _Canvas)
{
    const MaterialPtr material = Material::Create("Toon", c_MarkerColor);
    const MeshPtr cube = Primitives::Box({0.22f, 0.22f, 0.22f});
    // One template in a list that all four generators get. The lambda captures the mesh and
    // material pointers by value, so they are still valid when it runs after this function has
    // returned, and the markers share both.
    const std::vector<Template> marker = {Template("Marker", [cube, material](World& _W) -> GameObject& {
        GameObject& go = _W.CreateGameObject("Marker");
        AddMesh(go, cube, material);
        return go;
    })};

    GameObject& rectangleObject = _World.CreateGameObject("PointsRectangle");
    rectangleObject.transform().SetPosition({-7.4f, 0.1f, 6.0f});
    PointGeneratorRectangle& rectangle = rectangleObject.AddComponent<PointGeneratorRectangle>();
    rectangle.m_Size = {3.0f, 3.0f};
    rectangle.m_PointOffset = 0.6f;
    rectangle.m_Prefabs = marker;
    rectangle.m_Noise = 0.1f;

    GameObject& circleObject = _World.CreateGameObject("PointsCircle");
    circleObject.transform().SetPosition({-2.4f, 0.1f, 4.4f});
    PointGeneratorCircle& circle = circleObject.AddComponent<PointGeneratorCircle>();
    circle.m_Radius = 3.2f;
    circle.m_PointOffset = 1.6f;
    circle.m_LineOffset = 0.8f;
    circle.m_HalfAngle = 60.0f;
    circle.m_AngleDirection = 90.0f;
    circle.m_Prefabs = marker;

    GameObject& sphereObject = _World.CreateGameObject("PointsSphere");
    sphereObject.transform().SetPosition({2.6f, 1.4f, 6.0f});
    PointGeneratorSphere& sphere = sphereObject.AddComponent<PointGeneratorSphere>();
    sphere.m_Radius = 1.5f;
    sphere.m_PointOffset = 0.5f;
    sphere.m_HasNoise = false;
    sphere.m_Prefabs = marker;

    GameObject& boxObject = _World.CreateGameObject("PointsParallelepiped");
    boxObject.transform().SetPosition({7.4f, 0.8f, 6.0f});
    PointGeneratorParallelepiped& box = boxObject.AddComponent<PointGeneratorParallelepiped>();
    box.m_Size = {2.4f, 1.2f, 2.4f};
    box.m_PointOffset = 0.6f;
    box.m_HasNoise = false;
    box.m_Prefabs = marker;

    // Generate runs once the fields above are filled in. It is called through the common base
    // type, so a further placement has to be added to this list to be generated.
    const std::array<PointGenerator*, 4> generators = {&rectangle, &circle, &sphere, &box};
    for (PointGenerator* generator : generators)
        generator->Generate();
    AddTitle(_World, _Canvas, "POINT PLACEMENTS", 0.0f, 9.0f);
}

// A little ramp of three faces, stitched into one mesh with shared corners welded.
void BuildStitchedMesh(World& _World, Transform& _Canvas)
{
    // The faces are not passed to the creator. They are made as children of its object, so the
    // hierarchy is what ties them to it.
    GameObject& creatorObject = _World.CreateGameObject("StitchedMesh");
    creatorObject.transform().SetPosition({-4.8f, 0.0f, -1.0f});
    MeshCreator& creator = creatorObject.AddComponent<MeshCreator>();
    AddMesh(creatorObject, Primitives::Quad(), Material::Create("Toon", c_MeshColor));
    // Corners clockwise seen from above, so every face looks up.
    const std::vector<std::array<Vector3, 4>> faces = {
        {{{-3.0f, 1.5f, -1.5f}, {-3.0f, 1.5f, 1.5f}, {-1.0f, 1.5f, 1.5f}, {-1.0f, 1.5f, -1.5f}}},
        {{{-1.0f, 1.5f, -1.5f}, {-1.0f, 1.5f, 1.5f}, {1.0f, 0.0f, 1.5f}, {1.0f, 0.0f, -1.5f}}},
        {{{1.0f, 0.0f, -1.5f}, {1.0f, 0.0f, 1.5f}, {3.0f, 0.0f, 1.5f}, {3.0f, 0.0f, -1.5f}}}};
    // The ramp is flat at 1.5 from x = -3 to -1, slopes to 0 at x = 1 and stays flat to 3.
    // Neighbours repeat the corners of their shared edge with the same numbers, so 12 corners lie
    // on 8 positions. A shared corner has to be changed in both faces to stay welded.
    for (size_t f = 0; f < faces.size(); ++f)
    {
        GameObject& faceObject = _World.CreateGameObject("Face" + std::to_string(f), &creatorObject.transform());
        Face& face = faceObject.AddComponent<Face>();
        // Pointers to the face's four fields, so that corner c lands in the field of the same rank
        // and the clockwise order of the table carries over.
        std::array<Ref<Transform>*, 4> fields = {&face.m_Point1, &face.m_Point2, &face.m_Point3, &face.m_Point4};
        for (size_t c = 0; c < 4; ++c)
        {
            GameObject& corner = _World.CreateGameObject("Corner" + std::to_string(c), &faceObject.transform());
            // The table is in the creator's space, since the faces are given no offset of their
            // own: with the creator at x = -4.8 the ramp spans x from -7.8 to -1.8.
            corner.transform().SetLocalPosition(faces[f][c]);
            *fields[c] = &corner.transform();
        }
    }
    // Comes after the loop, since the corners have to be in place before the faces are stitched.
    creator.Generate();
    AddTitle(_World, _Canvas, "STITCHED MESH", -4.8f, 2.2f);
}

// A panel that holds its own waves, lit by the normals it works out.
void BuildWavePanel(World& _World, Transform& _Canvas)
{
    constexpr float c_Size = 9.0f;
    constexpr int c_Cells = 48;
    GameObject& panelObject =
        AddMeshObject(_World, "WavePanel", Primitives::Plane({c_Size, c_Size * 0.75f}, c_Cells, c_Cells),
                      Material::Create("Toon", c_WaveColor));
    panelObject.transform().SetPosition({4.8f, 0.0f, -1.0f});
    Shockwaves2& panel = panelObject.AddComponent<Shockwaves2>();
    // The same extents as the plane above, 9 by 6.75; the two have to change together.
    panel.m_Size = {c_Size, c_Size * 0.75f};
    panel.m_CellSize = c_Size / static_cast<float>(c_Cells);
    panel.m_MeshFilter = panelObject.GetComponent<MeshFilter>();
    panel.m_NormalData = ShockwaveData::Shared("NormalShockwave");
    panel.m_ChargedData = ShockwaveData::Shared("ChargedShockwave");
    ShowcasePanelPulser& pulser = _World.CreateGameObject("WavePulser").AddComponent<ShowcasePanelPulser>();
    pulser.m_Panel = &panel;
    // A crest runs off the panel in about 0.6 s: a wave every 0.6 s keeps one on it.
    pulser.m_Interval = 0.6f;
    AddTitle(_World, _Canvas, "WAVE PANEL", 4.8f, 2.2f);
}

Template PickupTemplate()
{
    // Static, so it is built on the first call and kept. The lambda can use it without a capture
    // after this function has returned, and the collector's and the spout's templates share it.
    static const MeshPtr gem = Primitives::Icosphere(0.25f, 1);
    return Template("Pickup", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("Pickup");
        go.SetLayer(LayerMask::NameToLayer("Collectible"));
        GameObject& body = AddMeshObject(_World, "Gem", gem, Material::Create("Toon", c_CoinColor), &go.transform());
        body.transform().SetLocalPosition({0.0f, 0.3f, 0.0f});
        Collectible& pickup = go.AddComponent<Collectible>();
        pickup.m_ThrowDuration = 0.6f;
        pickup.m_ThrowRadius = 3.5f;
        // The throw curves are written over 0 to 1. This one climbs from 0 to 1 with soft ends,
        // while the height curve goes 0, 1, 0, so the arc ends at the level it began.
        pickup.m_ThrowCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        pickup.m_ThrowHeight = 2.0f;
        pickup.m_ThrowHeightCurve = AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
        pickup.m_PickDuration = 0.35f;
        return go;
    });
}

// The body mesh is static and shared by the units, whereas the material is created inside the
// lambda, at each spawn.
Template SquadUnitTemplate()
{
    static const MeshPtr body = Primitives::Capsule(0.25f, 0.9f, 8, 2);
    return Template("SquadUnit", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("SquadUnit");
        GameObject& bodyObject =
            AddMeshObject(_World, "Body", body, Material::Create("Toon", Color::white()), &go.transform());
        // Half the capsule's height of 0.9, which puts its lower end level with the root.
        bodyObject.transform().SetLocalPosition({0.0f, 0.45f, 0.0f});
        go.AddComponent<BlobShadow>().SetRadius(0.35f);
        SquadUnit& unit = go.AddComponent<SquadUnit>();
        unit.m_Speed = 4.0f;
        unit.m_Noise = 0.15f;
        // The renderer sits on the child body and not on the root that carries SquadUnit, so it
        // has to be handed over.
        unit.m_Renderer = bodyObject.GetComponent<MeshRenderer>();
        return go;
    });
}

// The walker, steered by the keys and the joystick, with its squad, its collector and its progress
// ring, and a spout that throws pick-ups near it.
void BuildWalker(World& _World, Transform& _Canvas, CustomPackages::VisualJoystick& _Joystick)
{
    GameObject& walker = _World.CreateGameObject("Walker");
    walker.transform().SetPosition({-6.0f, 0.0f, -9.5f});
    static const MeshPtr body = Primitives::Capsule(0.42f, 1.5f, 10, 3);
    static const MeshPtr visor = Primitives::Box({0.5f, 0.16f, 0.14f}, 0.04f);
    GameObject& bodyObject =
        AddMeshObject(_World, "Body", body, Material::Create("Toon", Color::white()), &walker.transform());
    bodyObject.transform().SetLocalPosition({0.0f, 0.75f, 0.0f});
    const MaterialPtr visorMaterial = Material::Create("Toon", Color(0.12f, 0.12f, 0.18f));
    GameObject& visorObject = AddMeshObject(_World, "Visor", visor, visorMaterial, &walker.transform());
    // On the +z side: at 0.38 with a depth of 0.14 the visor reaches 0.45, just past the body's
    // radius of 0.42, and so shows which way the walker faces.
    visorObject.transform().SetLocalPosition({0.0f, 1.15f, 0.38f});
    walker.AddComponent<BlobShadow>().SetRadius(0.55f);

    ShowcaseWalker& steering = walker.AddComponent<ShowcaseWalker>();
    steering.m_Joystick = &_Joystick;
    // Floor limits, as x and z. The walker starts inside them at (-6, -9.5), and their right side
    // at x = -0.8 stops short of the sliced floor, which begins at x = 0.9.
    steering.m_Min = {-9.0f, -16.0f};
    steering.m_Max = {-0.8f, -5.5f};

    Squad& squad = walker.AddComponent<Squad>();
    squad.m_SquadUnit = SquadUnitTemplate();
    squad.m_StartUnitCount = 5;
    squad.m_PointOffset = 2.5f;
    squad.m_LineOffset = 1.3f;
    squad.m_HalfAngle = 60.0f;
    squad.m_AngleDirection = -90.0f;
    squad.SetColor(c_UnitColor);

    Collector& collector = walker.AddComponent<Collector>();
    collector.m_CollectRadius = 2.5f;
    collector.m_CollectiblePrefab = PickupTemplate();
    collector.m_MaxCollectibleCount = 12;

    GameObject& ringObject = _World.CreateGameObject("XPRing", &walker.transform());
    ringObject.transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    GameObject& back = AddMeshObject(_World, "RingBackground", Primitives::Ring(1.0f, 1.3f, 48),
                                     Material::Create("Ring", Color(0.1f, 0.1f, 0.2f, 0.6f)), &ringObject.transform());
    GameObject& fill = AddMeshObject(_World, "RingFill", Primitives::Ring(1.0f, 1.3f, 48),
                                     Material::Create("Ring", c_PlayColor), &ringObject.transform());
    // Both rings have the same radii, so the fill is raised by 0.02 to lie over the background and
    // not in the same plane.
    fill.transform().SetLocalPosition({0.0f, 0.02f, 0.0f});
    XPCircle& ring = ringObject.AddComponent<XPCircle>();
    ring.m_Background = back.GetComponent<MeshRenderer>();
    ring.m_Circle = fill.GetComponent<MeshRenderer>();
    // The link between the two: it is given the collector and the ring, which get no reference to
    // each other here.
    ShowcaseRingFeeder& feeder = walker.AddComponent<ShowcaseRingFeeder>();
    feeder.m_Collector = &collector;
    feeder.m_Ring = &ring;

    GameObject& spout = AddMeshObject(_World, "PickupSpout", Primitives::Cylinder(0.5f, 0.3f, 16),
                                      Material::Create("Toon", c_SecondaryColor));
    // A cylinder 0.3 high centred at 0.15 stands on y = 0. The spot is inside the walker's limits,
    // 3.6 from its start.
    spout.transform().SetPosition({-2.4f, 0.15f, -9.5f});
    ShowcasePickupSpout& thrower = spout.AddComponent<ShowcasePickupSpout>();
    thrower.m_Pickup = PickupTemplate();
    thrower.m_BurstCount = 3;
    thrower.m_Interval = 2.0f;

    AddTitle(_World, _Canvas, "SQUAD AND PICK-UPS", -4.7f, -4.6f);
}
// A floor slab that the slice tool cuts into 1 m cells as the scene starts; the cells then become
// tiles, and meteors break them (each grows back after its repop delay).
void BuildSlicedFloor(World& _World, Transform& _Canvas)
{
    // The slab covers x from 0.9 to 8.9 and z from -15.5 to -6.5. The pit, the tool and the drop
    // area follow from center and size, but the title takes only its x from them.
    const Vector3 center{4.9f, 0.0f, -11.0f};
    const Vector3 size{8.0f, 0.6f, 9.0f};
    GameObject& floor = AddMeshObject(_World, "SlicedFloor", Primitives::Box(size), Material::Create("Toon", c_TileLight));
    // Standing on the scene's ground, so the pit below shows through the seams and holes.
    floor.transform().SetPosition(center + Vector3{0.0f, size.y * 0.5f, 0.0f});
    Slicer& slicer = floor.AddComponent<Slicer>();
    slicer.m_CapMaterial = Material::Create("Toon", c_TileSide);

    // A dark pit under the slab, so that the seams between the cells and the holes of broken tiles read.
    GameObject& pit = AddMeshObject(_World, "FloorPit", Primitives::Box({size.x + 0.3f, 0.04f, size.z + 0.3f}),
                                    Material::Create("Toon", c_Pit));
    // The pit is 0.04 thick about y = 0, so its top is at 0.02, above the scene's floor at -0.05.
    // It reaches 0.15 beyond the slab on each side.
    pit.transform().SetPosition(center);

    // SliceGrid and ShowcaseTileFloor both point to this one container, which is how the cut cells
    // get from the first to the second.
    GameObject& pieces = _World.CreateGameObject("FloorPieces");
    GameObject& tool = _World.CreateGameObject("SliceTool");
    tool.transform().SetPosition(center);
    SliceGrid& grid = tool.AddComponent<SliceGrid>();
    grid.m_ContainerTr = &pieces.transform();
    grid.m_Slicer = &slicer;
    // As wide and deep as the slab but 2.0 high against its 0.6, so the box reaches over the
    // slab's top. Steps of 1.0 make 8 by 9, or 72 cells.
    grid.m_SliceBox = {size.x, 2.0f, size.z};
    grid.m_SliceOffset = 1.0f;

    ShowcaseTileFloor& tiles = pieces.AddComponent<ShowcaseTileFloor>();
    tiles.m_Container = &pieces.transform();
    tiles.m_Shades = {Material::Create("Toon", c_TileLight), Material::Create("Toon", c_TileDark)};
    // Copied from the grid so that the cut and the tile size cannot drift apart; m_SliceOffset has
    // to be set before this.
    tiles.m_CellSize = grid.m_SliceOffset;
    tiles.m_Gap = 0.08f;

    ShowcaseMeteorDropper& dropper = tool.AddComponent<ShowcaseMeteorDropper>();
    const std::vector<Template> meteors = MeteorTemplates();
    // front() on an empty vector is undefined, so without templates m_Meteor keeps its default.
    if (!meteors.empty())
        dropper.m_Meteor = meteors.front();
    dropper.m_Interval = 3.0f;
    // 0.4 of the size to each side of the centre gives x from 1.7 to 8.1 and z from -14.6 to -7.4,
    // which leaves 0.8 and 0.9 to the slab's edges.
    dropper.m_Min = {center.x - size.x * 0.4f, center.z - size.z * 0.4f};
    dropper.m_Max = {center.x + size.x * 0.4f, center.z + size.z * 0.4f};
    AddTitle(_World, _Canvas, "SLICED FLOOR", center.x, -4.6f);
}
} // namespace

void BuildLabScene(World& _World)
{
    _World.CreateGameObject("MapManager").AddComponent<BrindlePackages::Tech::MapManager>();
    BuildCameraAndLight(_World);
    // Null until BuildInterface fills it in, so no section may be built before that call: each is
    // passed *canvas.
    Transform* canvas = nullptr;
    CustomPackages::VisualJoystick& joystick = BuildInterface(_World, canvas);
    BuildPlates(_World, *canvas);
    BuildPointPlacements(_World, *canvas);
    BuildStitchedMesh(_World, *canvas);
    BuildWavePanel(_World, *canvas);
    BuildWalker(_World, *canvas, joystick);
    BuildSlicedFloor(_World, *canvas);
    _World.CreateGameObject("MatchStarter").AddComponent<ShowcaseMatchStarter>();
    // Last: its first announcement (MAIN_MENU) comes once the services above are subscribed, and the
    // starter then moves it to the match, where they play.
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
}
