#include "content/LevelTemplates.h"

#include "match/LevelFloor.h"
#include "match/Level.h"
#include "match/SpawnPoints.h"
#include "match/WaveSpawn_Radius.h"
#include "match/WaveSpawn_Rectangle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "terrain/Tile.h"
#include "titan/Shockwave.h"
#include "titan/ShockwaveData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr float c_Sqrt2 = 1.4142136f;
// Neighbouring wave tiles overlap by this much, so that a point on their shared edge is inside one.
constexpr float c_WaveOverlap = 0.02f;
// The navigation floor reaches this far past each box, so that Recast sees one surface.
constexpr float c_NavOverlap = 0.01f;

// ---- plans ----

FloorLattice LatticeOf(const LevelFloorTuning& _Floor)
{
    return FloorLattice(_Floor.m_TileShape == "Square" ? TileShape::Square : TileShape::Hex, _Floor.m_TileSize);
}

LevelPlan BasePlan(const char* _Name, const LevelFloorTuning& _Floor, const LevelsTuning& _Tuning)
{
    LevelPlan plan;
    plan.name = _Name;
    plan.lattice = LatticeOf(_Floor);
    plan.colors = _Floor.m_Colors;
    plan.spawnCount = _Tuning.m_SpawnCount;
    plan.spawnEdgeMargin = _Tuning.m_SpawnEdgeMargin;
    plan.userSpawn = _Floor.m_UserSpawn;
    plan.waveTileSize = _Tuning.m_WaveTileSize;
    return plan;
}

// How far inside the outline a disc must stay to lie on pieces everywhere: a piece covers the points of
// its box, and a point's box centre is at most half the box's diagonal away.
float RockInset(const LevelPlan& _Plan, const LevelsTuning& _Tuning)
{
    return (_Plan.lattice.BoxSize() * 0.5f).magnitude() + _Tuning.m_RockDiscMargin;
}

void RadiusWaveSpawn(LevelPlan& _Plan, float _Inner, float _Outer)
{
    _Plan.waveSpawnIsRectangle = false;
    _Plan.waveSpawnInner = {_Inner, _Inner};
    _Plan.waveSpawnOuter = {_Outer, _Outer};
}

LevelPlan RoundPlan(const char* _Name, const RoundLevelTuning& _Round, const LevelsTuning& _Tuning)
{
    LevelPlan plan = BasePlan(_Name, _Round, _Tuning);
    plan.shape.AddDisc({}, _Round.m_Radius);
    plan.rockRadius = _Round.m_Radius - RockInset(plan, _Tuning);
    RadiusWaveSpawn(plan, 0.0f, plan.rockRadius);
    return plan;
}

LevelPlan SquarePlan(const LevelsTuning& _Tuning)
{
    const SquareLevelTuning& square = _Tuning.m_Square;
    LevelPlan plan = BasePlan("Square", square, _Tuning);
    plan.shape.AddBox({}, {square.m_HalfSize, square.m_HalfSize});
    const float inside = square.m_HalfSize - RockInset(plan, _Tuning);
    plan.rockRadius = inside;
    plan.waveSpawnIsRectangle = true;
    plan.waveSpawnInner = {0.0f, 0.0f};
    plan.waveSpawnOuter = {inside, inside};
    return plan;
}

LevelPlan CrossPlan(const LevelsTuning& _Tuning)
{
    const CrossLevelTuning& cross = _Tuning.m_Cross;
    LevelPlan plan = BasePlan("Cross", cross, _Tuning);
    plan.shape.AddBox({}, {cross.m_ArmReach, cross.m_ArmHalfWidth});
    plan.shape.AddBox({}, {cross.m_ArmHalfWidth, cross.m_ArmReach});
    // The widest disc about the middle reaches the inner corners between the arms.
    plan.rockRadius = std::min(cross.m_ArmHalfWidth * c_Sqrt2, cross.m_ArmReach) - RockInset(plan, _Tuning);
    RadiusWaveSpawn(plan, 0.0f, plan.rockRadius);
    return plan;
}

LevelPlan RingPlan(const LevelsTuning& _Tuning)
{
    const RingLevelTuning& ring = _Tuning.m_Ring;
    LevelPlan plan = BasePlan("Ring", ring, _Tuning);
    plan.shape.AddRing({}, ring.m_InnerRadius, ring.m_OuterRadius);
    // The disc spans the hole too: a rock drawn over it lands on the nearest rim of the band.
    const float inset = RockInset(plan, _Tuning);
    plan.rockRadius = ring.m_OuterRadius - inset;
    RadiusWaveSpawn(plan, ring.m_InnerRadius + inset, plan.rockRadius);
    return plan;
}

LevelPlan IslandsPlan(const LevelsTuning& _Tuning)
{
    const IslandsLevelTuning& islands = _Tuning.m_Islands;
    LevelPlan plan = BasePlan("Islands", islands, _Tuning);
    plan.shape.AddDisc({}, islands.m_CenterRadius);
    // Back right, back left and front: the hexagons' rows run along these headings, so the bridges come
    // out straight, and the middle of the +z side stays open for the titan.
    for (const float heading : {30.0f, 150.0f, 270.0f})
    {
        const float a = heading * Mathf::Deg2Rad;
        const Vector2 center{std::cos(a) * islands.m_SideDistance, std::sin(a) * islands.m_SideDistance};
        plan.shape.AddDisc(center, islands.m_SideRadius);
        plan.shape.AddStrip({}, center, islands.m_BridgeWidth * 0.5f);
    }
    // The disc spans the gaps between the islands: a rock drawn over one lands on the nearest shore.
    const float inset = RockInset(plan, _Tuning);
    plan.rockRadius = islands.m_SideDistance + islands.m_SideRadius - inset;
    RadiusWaveSpawn(plan, 0.0f, islands.m_CenterRadius - inset);
    return plan;
}

// ---- meshes ----

// Adds the triangle wound so that its front faces away from _Inside.
void AddOutward(MeshBuilder& _Builder, int _A, int _B, int _C, Vector3 _Inside)
{
    const std::vector<Vector3>& v = _Builder.vertices();
    const Vector3 a = v[static_cast<size_t>(_A)], b = v[static_cast<size_t>(_B)], c = v[static_cast<size_t>(_C)];
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(normal, (a + b + c) / 3.0f - _Inside) >= 0.0f)
        _Builder.AddTriangle(_A, _B, _C);
    else
        _Builder.AddTriangle(_A, _C, _B);
}

// One floor piece, centred on its middle: a prism with a bevelled top edge, the top in the material's
// colour and the side face darkening towards the bottom, so the platform reads as a thick slab.
MeshPtr BuildPieceMesh(const FloorLattice& _Lattice, const LevelsTuning& _Tuning)
{
    const Vector2 half = _Lattice.OutlineHalfExtent();
    const float apothem = std::min(half.x, half.y);
    const float scale = std::max(0.5f, 1.0f - _Tuning.m_TileGap / (2.0f * apothem));
    const float bevel = std::min(_Tuning.m_TileBevel, apothem * scale * 0.5f);
    const std::vector<Vector2> outer = _Lattice.Outline(scale);
    const std::vector<Vector2> inner = _Lattice.Outline(scale - bevel / apothem);
    const float top = _Tuning.m_TileDepth * 0.5f;
    const float edge = top - bevel;
    const float bottom = -top;
    const Vector3 inside = Vector3::zero();
    const size_t n = outer.size();

    MeshBuilder b;
    b.SetColor(Color::white());
    const int topCenter = b.AddVertex({0.0f, top, 0.0f});
    for (size_t k = 0; k < n; ++k)
    {
        const Vector2 i0 = inner[k], i1 = inner[(k + 1) % n];
        const Vector2 o0 = outer[k], o1 = outer[(k + 1) % n];
        b.SetColor(Color::white());
        const int a = b.AddVertex({i0.x, top, i0.y});
        const int c = b.AddVertex({i1.x, top, i1.y});
        AddOutward(b, topCenter, a, c, inside);
        const int e0 = b.AddVertex({o0.x, edge, o0.y});
        const int e1 = b.AddVertex({o1.x, edge, o1.y});
        AddOutward(b, a, c, e1, inside);
        AddOutward(b, a, e1, e0, inside);
        b.SetColor(_Tuning.m_SideTopColor);
        const int s0 = b.AddVertex({o0.x, edge, o0.y});
        const int s1 = b.AddVertex({o1.x, edge, o1.y});
        b.SetColor(_Tuning.m_SideBottomColor);
        const int d0 = b.AddVertex({o0.x, bottom, o0.y});
        const int d1 = b.AddVertex({o1.x, bottom, o1.y});
        AddOutward(b, s0, s1, d1, inside);
        AddOutward(b, s0, d1, d0, inside);
    }
    b.SetColor(_Tuning.m_SideBottomColor);
    const int bottomCenter = b.AddVertex({0.0f, bottom, 0.0f});
    for (size_t k = 0; k < n; ++k)
    {
        const int a = b.AddVertex({outer[k].x, bottom, outer[k].y});
        const int c = b.AddVertex({outer[(k + 1) % n].x, bottom, outer[(k + 1) % n].y});
        AddOutward(b, bottomCenter, a, c, inside);
    }
    return b.Build("FloorPiece", true);
}

// Moves a grid point that lies outside its own piece onto the piece's edge, along the line to the
// piece's centre. The grid's cells do not follow the pieces' outlines: a corner left outside would stick
// out of the floor's side face, into a hole or across the notch between two edge pieces as a sliver of
// the wave's colour.
Vector3 PullUnderPiece(const LevelLayout& _Layout, Vector2 _Origin, Vector3 _Local, int _Owner)
{
    const Vector2 centre = _Layout.pieces[static_cast<size_t>(_Owner)].center;
    const auto inside = [&](Vector2 _Point) { return _Layout.lattice.InOutline(_Point - centre, 1.0f); };
    const Vector2 at = Vector2{_Local.x, _Local.z} + _Origin;
    if (inside(at))
        return _Local;
    // The share of the way to the centre: outside at `out`, inside at `in`.
    float out = 0.0f, in = 1.0f;
    for (int i = 0; i < 14; ++i)
    {
        const float mid = 0.5f * (out + in);
        if (inside(Vector2::Lerp(at, centre, mid)))
            in = mid;
        else
            out = mid;
    }
    const Vector2 pulled = Vector2::Lerp(at, centre, in) - _Origin;
    return {pulled.x, _Local.y, pulled.y};
}

// A wave tile's grid with only the triangles that lie under a piece, the unused vertices dropped; each
// kept triangle's piece goes to _Owners. A grid point shared by triangles of different pieces is copied
// for each piece and pulled inside it, so that every triangle lies wholly under its own (convex) piece;
// the copies stand on the same spot unless pulled, so a ring lifts them as one.
MeshPtr BuildWaveGrid(const LevelLayout& _Layout, const WaveRect& _Rect, float _CellSize, std::vector<int>& _Owners)
{
    const int nx = std::max(1, Mathf::RoundToInt(_Rect.size.x / _CellSize));
    const int nz = std::max(1, Mathf::RoundToInt(_Rect.size.y / _CellSize));
    const MeshPtr grid = Primitives::Plane(_Rect.size, nx, nz);
    const std::vector<Vector3>& vertices = grid->vertices();
    const std::vector<Vector2>& uv = grid->uv();
    const std::vector<int>& triangles = grid->triangles();

    // (grid vertex, piece) to the kept vertex.
    std::unordered_map<uint64_t, int> remap;
    std::vector<Vector3> keptVertices;
    std::vector<Vector2> keptUv;
    std::vector<int> keptTriangles;
    _Owners.clear();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3 c = (vertices[static_cast<size_t>(triangles[t])] + vertices[static_cast<size_t>(triangles[t + 1])] +
                           vertices[static_cast<size_t>(triangles[t + 2])]) / 3.0f;
        const int owner = _Layout.PieceUnder(Vector2{c.x, c.z} + _Rect.center);
        if (owner < 0)
            continue;
        for (size_t k = 0; k < 3; ++k)
        {
            const size_t v = static_cast<size_t>(triangles[t + k]);
            const uint64_t key = (static_cast<uint64_t>(v) << 32) | static_cast<uint32_t>(owner);
            const auto [it, added] = remap.try_emplace(key, static_cast<int>(keptVertices.size()));
            if (added)
            {
                keptVertices.push_back(PullUnderPiece(_Layout, _Rect.center, vertices[v], owner));
                if (v < uv.size())
                    keptUv.push_back(uv[v]);
            }
            keptTriangles.push_back(it->second);
        }
        _Owners.push_back(owner);
    }
    MeshPtr mesh = Mesh::Create("WaveTile");
    mesh->SetVertices(keptVertices);
    if (keptUv.size() == keptVertices.size())
        mesh->SetUVs(keptUv);
    mesh->SetTriangles(keptTriangles);
    mesh->RecalculateNormals();
    return mesh;
}

// ---- the copy ----

void AddNavTop(LevelFloor& _Floor, Vector2 _Center, Vector2 _BoxSize)
{
    const Vector2 h = _BoxSize * 0.5f + Vector2{c_NavOverlap, c_NavOverlap};
    const int first = static_cast<int>(_Floor.m_NavVertices.size());
    _Floor.m_NavVertices.push_back({_Center.x - h.x, 0.0f, _Center.y - h.y});
    _Floor.m_NavVertices.push_back({_Center.x - h.x, 0.0f, _Center.y + h.y});
    _Floor.m_NavVertices.push_back({_Center.x + h.x, 0.0f, _Center.y + h.y});
    _Floor.m_NavVertices.push_back({_Center.x + h.x, 0.0f, _Center.y - h.y});
    // Clockwise seen from above: these face up.
    _Floor.m_NavIndices.insert(_Floor.m_NavIndices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void BuildPieces(World& _World, const LevelLayout& _Layout, const LevelsTuning& _Tuning, Transform& _Root,
                 Level& _Level, LevelFloor& _Floor)
{
    GameObject& floor = _World.CreateGameObject("Floor", &_Root);
    const MeshPtr mesh = BuildPieceMesh(_Layout.lattice, _Tuning);
    std::vector<MaterialPtr> materials;
    for (const Color& color : _Layout.colors)
        materials.push_back(Material::Create("Toon", color));
    const int tileLayer = LayerMask::NameToLayer("Tile");
    const Vector2 box = _Layout.lattice.BoxSize();
    const float depth = _Tuning.m_TileDepth;
    _Floor.m_Tiles.reserve(_Layout.pieces.size());
    for (const LevelLayout::Piece& piece : _Layout.pieces)
    {
        GameObject& tile = _World.CreateGameObject("Tile", &floor.transform());
        tile.transform().SetLocalPosition({piece.center.x, -depth * 0.5f, piece.center.y});
        tile.SetLayer(tileLayer);
        tile.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        MeshRenderer& renderer = tile.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(materials[static_cast<size_t>(piece.shade) % materials.size()]);
        // The boxes of neighbouring pieces meet exactly: nobody slips between two pieces.
        tile.AddComponent<BoxCollider>().SetSize({box.x, depth, box.y});
        _Floor.m_Tiles.emplace_back(&tile.AddComponent<Tile>());
        AddNavTop(_Floor, piece.center, box);
        if (!_Level.m_GroundMeshRenderer)
            _Level.m_GroundMeshRenderer = &renderer;
    }
}

void BuildSpawnPoints(World& _World, const LevelLayout& _Layout, Transform& _Root, Level& _Level)
{
    GameObject& spawns = _World.CreateGameObject("SpawnPoints", &_Root);
    _Level.m_SpawnPoint = &spawns.AddComponent<SpawnPoints>();
    for (size_t i = 0; i < _Layout.spawnPoints.size(); ++i)
    {
        GameObject& place = _World.CreateGameObject("SpawnPoint" + std::to_string(i), &spawns.transform());
        place.transform().SetLocalPosition({_Layout.spawnPoints[i].x, 0.0f, _Layout.spawnPoints[i].y});
        _Level.m_SpawnPoints.emplace_back(&place.transform());
    }
}

void BuildWaveSpawn(World& _World, const LevelLayout& _Layout, Transform& _Root, Level& _Level)
{
    GameObject& area = _World.CreateGameObject("WaveSpawn", &_Root);
    area.transform().SetLocalPosition({_Layout.rockCenter.x, 0.0f, _Layout.rockCenter.y});
    if (_Layout.waveSpawnIsRectangle)
    {
        WaveSpawn_Rectangle& rectangle = area.AddComponent<WaveSpawn_Rectangle>();
        rectangle.m_MinRect = _Layout.waveSpawnInner;
        rectangle.m_MaxRect = _Layout.waveSpawnOuter;
        _Level.m_WaveSpawn = &rectangle;
    }
    else
    {
        WaveSpawn_Radius& ring = area.AddComponent<WaveSpawn_Radius>();
        ring.m_RadiusRange = {_Layout.waveSpawnInner.x, _Layout.waveSpawnOuter.x};
        _Level.m_WaveSpawn = &ring;
    }
}

// Wave tiles lie just under the tops of the pieces: at rest they are hidden, and a rising ring pushes
// up through the floor as a visible crest.
void BuildWaveTiles(World& _World, const LevelLayout& _Layout, const LevelsTuning& _Tuning, Transform& _Root,
                    LevelFloor& _Floor)
{
    GameObject& waves = _World.CreateGameObject("Waves", &_Root);
    const ShockwaveDataPtr normal = ShockwaveData::Shared("NormalShockwave");
    const ShockwaveDataPtr charged = ShockwaveData::Shared("ChargedShockwave");
    const MaterialPtr crest = Material::Create("Toon", _Tuning.m_WaveColor);
    for (const WaveRect& rect : _Layout.waveRects)
    {
        LevelFloor::WaveCut cut;
        const MeshPtr grid = BuildWaveGrid(_Layout, rect, _Tuning.m_WaveCellSize, cut.m_Owners);
        cut.m_Triangles = grid->triangles();
        GameObject& tile = _World.CreateGameObject("WaveTile", &waves.transform());
        tile.transform().SetLocalPosition({rect.center.x, -_Tuning.m_WaveDepth, rect.center.y});
        MeshFilter& filter = tile.AddComponent<MeshFilter>();
        filter.SetSharedMesh(grid);
        tile.AddComponent<MeshRenderer>().SetSharedMaterial(crest);
        Shockwave& wave = tile.AddComponent<Shockwave>();
        wave.m_Size = rect.size + Vector2{c_WaveOverlap, c_WaveOverlap} * 2.0f;
        wave.m_CellSize = _Tuning.m_WaveCellSize;
        wave.m_NormalData = normal;
        wave.m_ChargedData = charged;
        cut.m_Filter = &filter;
        _Floor.m_WaveCuts.push_back(std::move(cut));
    }
}

GameObject& BuildLevel(World& _World, const LevelLayout& _Layout, const LevelsTuning& _Tuning)
{
    GameObject& root = _World.CreateGameObject(_Layout.name);
    Transform& rootTransform = root.transform();
    Level& level = root.AddComponent<Level>();
    LevelFloor& floor = root.AddComponent<LevelFloor>();
    floor.m_RockCenter = {_Layout.rockCenter.x, 0.0f, _Layout.rockCenter.y};
    level.m_LevelCenter = floor.m_RockCenter;
    level.m_LevelRadius = _Layout.rockRadius;
    BuildPieces(_World, _Layout, _Tuning, rootTransform, level, floor);
    BuildSpawnPoints(_World, _Layout, rootTransform, level);
    BuildWaveSpawn(_World, _Layout, rootTransform, level);
    BuildWaveTiles(_World, _Layout, _Tuning, rootTransform, floor);
    return root;
}

Template MakeTemplate(LevelLayout _Layout, std::shared_ptr<const LevelsTuning> _Tuning)
{
    auto layout = std::make_shared<const LevelLayout>(std::move(_Layout));
    const std::string name = layout->name;
    return Template(name, [layout, _Tuning](World& _World) -> GameObject& { return BuildLevel(_World, *layout, *_Tuning); });
}
} // namespace

std::vector<LevelLayout> LevelLayouts(const LevelsTuning& _Tuning)
{
    std::vector<LevelLayout> layouts;
    layouts.push_back(LayOutLevel(RoundPlan("Round", _Tuning.m_Round, _Tuning)));
    layouts.push_back(LayOutLevel(SquarePlan(_Tuning)));
    layouts.push_back(LayOutLevel(CrossPlan(_Tuning)));
    layouts.push_back(LayOutLevel(RingPlan(_Tuning)));
    layouts.push_back(LayOutLevel(IslandsPlan(_Tuning)));
    return layouts;
}

LevelLayout ColossalLevelLayout(const LevelsTuning& _Tuning)
{
    return LayOutLevel(RoundPlan("Colossal", _Tuning.m_Colossal, _Tuning));
}

std::vector<Template> LevelTemplates(const LevelsTuning& _Tuning)
{
    const auto tuning = std::make_shared<const LevelsTuning>(_Tuning);
    std::vector<Template> templates;
    for (LevelLayout& layout : LevelLayouts(*tuning))
        templates.push_back(MakeTemplate(std::move(layout), tuning));
    // Place 4 of the rotation plays the colossal level: the islands come after it.
    templates.insert(templates.begin() + 4, MakeTemplate(ColossalLevelLayout(*tuning), tuning));
    return templates;
}

Template ColossalLevelTemplate(const LevelsTuning& _Tuning)
{
    const auto tuning = std::make_shared<const LevelsTuning>(_Tuning);
    return MakeTemplate(ColossalLevelLayout(*tuning), tuning);
}

std::vector<Template> LevelTemplates() { return LevelTemplates(LoadedLevelsTuning()); }

Template ColossalLevelTemplate() { return ColossalLevelTemplate(LoadedLevelsTuning()); }
