#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <string>
#include <vector>

// The designer's values of the arenas, in assets/tuning/levels.json. Lengths in world units.

// How one level's floor is cut into pieces and coloured.
struct LevelFloorTuning
{
    std::string m_TileShape = "Hex"; // "Hex" or "Square"
    float m_TileSize = 1.15f;         // hexagon: centre to corner; square: side
    std::vector<Color> m_Colors;     // the pieces take these at random, one shared material each
    // Where the user's character starts (x, z): the spawn place nearest this point. Chosen clear of the
    // edges, which a bump pushes a character towards, and of where the titan's first blows come down.
    Vector2 m_UserSpawn;

    template <class V>
    void FloorFields(V& _V)
    {
        _V("m_TileShape", m_TileShape);
        _V("m_TileSize", m_TileSize);
        _V("m_Colors", m_Colors);
        _V("m_UserSpawn", m_UserSpawn);
    }
};

struct RoundLevelTuning : LevelFloorTuning
{
    float m_Radius = 25.0f;

    template <class V>
    void Fields(V& _V)
    {
        FloorFields(_V);
        _V("m_Radius", m_Radius);
    }
};

struct SquareLevelTuning : LevelFloorTuning
{
    float m_HalfSize = 22.0f;

    template <class V>
    void Fields(V& _V)
    {
        FloorFields(_V);
        _V("m_HalfSize", m_HalfSize);
    }
};

// A plus sign: two bars of half width m_ArmHalfWidth reaching m_ArmReach from the middle.
struct CrossLevelTuning : LevelFloorTuning
{
    float m_ArmHalfWidth = 11.5f;
    float m_ArmReach = 26.0f;

    template <class V>
    void Fields(V& _V)
    {
        FloorFields(_V);
        _V("m_ArmHalfWidth", m_ArmHalfWidth);
        _V("m_ArmReach", m_ArmReach);
    }
};

struct RingLevelTuning : LevelFloorTuning
{
    float m_InnerRadius = 7.0f;
    float m_OuterRadius = 26.0f;

    template <class V>
    void Fields(V& _V)
    {
        FloorFields(_V);
        _V("m_InnerRadius", m_InnerRadius);
        _V("m_OuterRadius", m_OuterRadius);
    }
};

// A middle island and three round islands around it (back left, back right, front), each joined to
// the middle by a straight bridge.
struct IslandsLevelTuning : LevelFloorTuning
{
    float m_CenterRadius = 12.5f;
    float m_SideRadius = 7.5f;
    float m_SideDistance = 21.0f; // from the middle to each side island's centre
    float m_BridgeWidth = 6.0f;

    template <class V>
    void Fields(V& _V)
    {
        FloorFields(_V);
        _V("m_CenterRadius", m_CenterRadius);
        _V("m_SideRadius", m_SideRadius);
        _V("m_SideDistance", m_SideDistance);
        _V("m_BridgeWidth", m_BridgeWidth);
    }
};

struct LevelsTuning
{
    // Every piece: a prism this thick, set this much apart from its neighbours, its top edge bevelled.
    float m_TileDepth = 0.9f;
    float m_TileGap = 0.06f;
    float m_TileBevel = 0.07f;
    // Tints of the pieces' side faces (upper and lower edge) over their own colour.
    Color m_SideTopColor = Color::FromBytes(214, 178, 150);
    Color m_SideBottomColor = Color::FromBytes(150, 112, 98);

    // Spawn places: how many, and how far at least from any edge of the floor.
    int m_SpawnCount = 12;
    float m_SpawnEdgeMargin = 4.0f;
    // The rocks' disc stays this far inside the floor's edge.
    float m_RockDiscMargin = 1.0f;

    // Wave tiles: rectangles at most this wide, grid cells of this size, lying this far under the tops
    // of the pieces (a ring rises through the floor), in this colour.
    float m_WaveTileSize = 14.0f;
    float m_WaveCellSize = 0.35f;
    float m_WaveDepth = 0.2f;
    Color m_WaveColor = Color::FromBytes(250, 140, 85);

    RoundLevelTuning m_Round = Round(25.0f, "Hex", 1.15f,
                                     {Color::FromBytes(244, 214, 160), Color::FromBytes(238, 200, 140),
                                      Color::FromBytes(250, 226, 182)});
    SquareLevelTuning m_Square;
    CrossLevelTuning m_Cross;
    RingLevelTuning m_Ring;
    IslandsLevelTuning m_Islands;
    RoundLevelTuning m_Colossal = Round(34.0f, "Hex", 1.4f,
                                        {Color::FromBytes(242, 226, 198), Color::FromBytes(232, 212, 180),
                                         Color::FromBytes(248, 236, 214)});

    LevelsTuning();

    template <class V>
    void Fields(V& _V)
    {
        _V("m_TileDepth", m_TileDepth);
        _V("m_TileGap", m_TileGap);
        _V("m_TileBevel", m_TileBevel);
        _V("m_SideTopColor", m_SideTopColor);
        _V("m_SideBottomColor", m_SideBottomColor);
        _V("m_SpawnCount", m_SpawnCount);
        _V("m_SpawnEdgeMargin", m_SpawnEdgeMargin);
        _V("m_RockDiscMargin", m_RockDiscMargin);
        _V("m_WaveTileSize", m_WaveTileSize);
        _V("m_WaveCellSize", m_WaveCellSize);
        _V("m_WaveDepth", m_WaveDepth);
        _V("m_WaveColor", m_WaveColor);
        _V("m_Round", m_Round);
        _V("m_Square", m_Square);
        _V("m_Cross", m_Cross);
        _V("m_Ring", m_Ring);
        _V("m_Islands", m_Islands);
        _V("m_Colossal", m_Colossal);
    }

    // Puts every value that would break a level back to its built-in value, logging the file, the
    // field, the value found and the value kept.
    void Validate(const std::string& _File);

private:
    static RoundLevelTuning Round(float _Radius, const char* _Shape, float _Size, std::vector<Color> _Colors);
};

// The tuning file's name under assets/tuning.
inline constexpr const char* c_LevelsTuningFile = "levels.json";

// Reads and checks assets/tuning/levels.json; every problem is logged and the built-in value kept.
LevelsTuning LoadLevelsTuning();
// The same, read once a run: every scene build and template shares it, and its problems are logged once.
const LevelsTuning& LoadedLevelsTuning();
