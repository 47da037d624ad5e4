/*
 * Supplies the numbers the arenas are built from and keeps them usable. The member initialisers
 * and the constructor give a complete built-in set, LoadLevelsTuning reads the file over it, and
 * Validate then measures the result against a second, untouched built-in set. Validate first
 * checks fields one by one and then the relations between them; a broken relation puts its whole
 * group back. LoadedLevelsTuning keeps one checked result for the rest of the run.
 */
#include "content/LevelTuning.h"

#include "content/TuningCheck.h"
#include "engine/assets/Tuning.h"

namespace
{
std::string Describe(float _Value) { return TuningCheck::Describe(_Value); }

// The level checks add the floor's rules to the common ones.
class Checker : public TuningCheck
{
public:
    using TuningCheck::TuningCheck;

    // Changes _Floor in place. _BuiltIn must be the same level's own defaults, so that a bad shape
    // in m_Square goes back to "Square" and one in m_Ring to "Hex".
    void Floor(const std::string& _Level, LevelFloorTuning& _Floor, const LevelFloorTuning& _BuiltIn) const
    {
        // The match is exact, case included: "hex" is refused and replaced.
        if (_Floor.m_TileShape != "Hex" && _Floor.m_TileShape != "Square")
        {
            Fail(_Level + ".m_TileShape", "\"Hex\" or \"Square\"", "\"" + _Floor.m_TileShape + "\"",
                 "the built-in value \"" + _BuiltIn.m_TileShape + "\"");
            _Floor.m_TileShape = _BuiltIn.m_TileShape;
        }
        Range(_Level + ".m_TileSize", _Floor.m_TileSize, _BuiltIn.m_TileSize, 0.3f, 3.0f);
        // The pieces draw their colours from this list, so it can't be empty, and each colour
        // costs a shared material. A list of nine isn't cut to eight: the whole list is replaced.
        if (_Floor.m_Colors.empty() || _Floor.m_Colors.size() > 8)
        {
            Fail(_Level + ".m_Colors", "1 to 8 colours", std::to_string(_Floor.m_Colors.size()),
                 "the built-in colours");
            _Floor.m_Colors = _BuiltIn.m_Colors;
        }
    }
};
} // namespace

// Fills the inherited floor fields and the radius in one expression, which lets m_Round and
// m_Colossal use it as their member initialiser. m_UserSpawn is left to the constructor.
RoundLevelTuning LevelsTuning::Round(float _Radius, const char* _Shape, float _Size, std::vector<Color> _Colors)
{
    RoundLevelTuning round;
    round.m_TileShape = _Shape;
    round.m_TileSize = _Size;
    round.m_Colors = std::move(_Colors);
    round.m_Radius = _Radius;
    return round;
}

// Runs after the member initialisers, so it sets only what differs from them: m_Ring and m_Islands
// keep the "Hex" shape and size 1.15 of LevelFloorTuning. Validate takes its fallback values from
// here too, so they must pass its checks themselves.
LevelsTuning::LevelsTuning()
{
    m_Round.m_UserSpawn = {0.0f, -15.0f};
    m_Square.m_UserSpawn = {0.0f, -16.0f};
    m_Cross.m_UserSpawn = {0.0f, -15.0f};
    // About 17 from the middle, inside the band from 7 to 26; a point near the middle would lie
    // over the hole.
    m_Ring.m_UserSpawn = {-12.0f, -12.0f};
    m_Islands.m_UserSpawn = {0.0f, -21.0f};
    m_Colossal.m_UserSpawn = {0.0f, -17.0f};
    m_Square.m_TileShape = "Square";
    m_Square.m_TileSize = 2.2f;
    m_Square.m_Colors = {Color::FromBytes(248, 200, 164), Color::FromBytes(240, 186, 150),
                         Color::FromBytes(252, 214, 186)};
    m_Cross.m_TileShape = "Square";
    m_Cross.m_TileSize = 1.9f;
    m_Cross.m_Colors = {Color::FromBytes(246, 222, 146), Color::FromBytes(238, 208, 126),
                        Color::FromBytes(250, 232, 170)};
    m_Ring.m_Colors = {Color::FromBytes(242, 192, 176), Color::FromBytes(234, 176, 160),
                       Color::FromBytes(248, 208, 194)};
    m_Islands.m_Colors = {Color::FromBytes(226, 236, 170), Color::FromBytes(214, 226, 150),
                          Color::FromBytes(236, 242, 192)};
}

void LevelsTuning::Validate(const std::string& _File)
{
    // Built afresh because this object already carries the file's values.
    const LevelsTuning d;
    const Checker check(_File);
    check.Range("m_TileDepth", m_TileDepth, d.m_TileDepth, 0.1f, 5.0f);
    check.Range("m_TileGap", m_TileGap, d.m_TileGap, 0.0f, 0.3f);
    check.Range("m_TileBevel", m_TileBevel, d.m_TileBevel, 0.0f, 0.3f);
    // A bevel deeper than half the piece would turn it inside out.
    if (m_TileBevel * 2.0f > m_TileDepth)
    {
        check.Relation("m_TileBevel must be at most half of m_TileDepth",
                       Describe(m_TileBevel) + " and " + Describe(m_TileDepth));
        // Both go back, as one alone may not mend the pair: a depth of 0.1 is in range, yet even
        // the built-in bevel of 0.07 is too deep for it (0.14 against 0.1).
        m_TileBevel = d.m_TileBevel;
        m_TileDepth = d.m_TileDepth;
    }
    // A match places its user and seven bots: fewer places than that cannot host it.
    check.Range("m_SpawnCount", m_SpawnCount, d.m_SpawnCount, 8, 64);
    // Must be settled before the ring's check below, which works out the narrowest band from it.
    check.Range("m_SpawnEdgeMargin", m_SpawnEdgeMargin, d.m_SpawnEdgeMargin, 0.6f, 6.0f);
    check.Range("m_RockDiscMargin", m_RockDiscMargin, d.m_RockDiscMargin, 0.0f, 6.0f);
    check.Range("m_WaveTileSize", m_WaveTileSize, d.m_WaveTileSize, 2.0f, 40.0f);
    check.Range("m_WaveCellSize", m_WaveCellSize, d.m_WaveCellSize, 0.05f, 1.0f);
    check.Range("m_WaveDepth", m_WaveDepth, d.m_WaveDepth, 0.0f, 0.8f);

    check.Floor("m_Round", m_Round, d.m_Round);
    check.Range("m_Round.m_Radius", m_Round.m_Radius, d.m_Round.m_Radius, 6.0f, 40.0f);

    check.Floor("m_Square", m_Square, d.m_Square);
    check.Range("m_Square.m_HalfSize", m_Square.m_HalfSize, d.m_Square.m_HalfSize, 5.0f, 40.0f);

    check.Floor("m_Cross", m_Cross, d.m_Cross);
    check.Range("m_Cross.m_ArmHalfWidth", m_Cross.m_ArmHalfWidth, d.m_Cross.m_ArmHalfWidth, 2.5f, 20.0f);
    check.Range("m_Cross.m_ArmReach", m_Cross.m_ArmReach, d.m_Cross.m_ArmReach, 5.0f, 40.0f);
    // Each value can be in range and the pair still fail: a reach of 12 with a half width of 11
    // leaves arms only 1 long.
    if (m_Cross.m_ArmReach < m_Cross.m_ArmHalfWidth + 2.0f)
    {
        check.Relation("m_Cross.m_ArmReach must exceed m_Cross.m_ArmHalfWidth by 2 or more, or there are no arms",
                       Describe(m_Cross.m_ArmReach) + " and " + Describe(m_Cross.m_ArmHalfWidth));
        m_Cross.m_ArmReach = d.m_Cross.m_ArmReach;
        m_Cross.m_ArmHalfWidth = d.m_Cross.m_ArmHalfWidth;
    }

    check.Floor("m_Ring", m_Ring, d.m_Ring);
    check.Range("m_Ring.m_InnerRadius", m_Ring.m_InnerRadius, d.m_Ring.m_InnerRadius, 1.0f, 35.0f);
    check.Range("m_Ring.m_OuterRadius", m_Ring.m_OuterRadius, d.m_Ring.m_OuterRadius, 6.0f, 40.0f);
    // The band must hold spawn places away from both of its edges.
    if (m_Ring.m_OuterRadius - m_Ring.m_InnerRadius < 2.0f * m_SpawnEdgeMargin + 1.0f)
    {
        check.Relation("the band between m_Ring.m_InnerRadius and m_Ring.m_OuterRadius must be wider than twice "
                       "m_SpawnEdgeMargin plus 1",
                       Describe(m_Ring.m_InnerRadius) + " and " + Describe(m_Ring.m_OuterRadius));
        // The built-in band is 19 wide. The largest margin allowed, 6, asks for 13, so this
        // fallback holds whatever margin the file sets.
        m_Ring.m_InnerRadius = d.m_Ring.m_InnerRadius;
        m_Ring.m_OuterRadius = d.m_Ring.m_OuterRadius;
    }

    check.Floor("m_Islands", m_Islands, d.m_Islands);
    IslandsLevelTuning& isl = m_Islands;
    check.Range("m_Islands.m_CenterRadius", isl.m_CenterRadius, d.m_Islands.m_CenterRadius, 3.0f, 30.0f);
    check.Range("m_Islands.m_SideRadius", isl.m_SideRadius, d.m_Islands.m_SideRadius, 2.5f, 30.0f);
    check.Range("m_Islands.m_SideDistance", isl.m_SideDistance, d.m_Islands.m_SideDistance, 5.0f, 60.0f);
    check.Range("m_Islands.m_BridgeWidth", isl.m_BridgeWidth, d.m_Islands.m_BridgeWidth, 1.8f, 10.0f);
    // The islands must stand apart, or there is nothing to bridge; a bridge wider than an island is no bridge.
    const float gap = isl.m_SideDistance - isl.m_CenterRadius - isl.m_SideRadius;
    // The built-in islands stand exactly 1 apart (21 - 12.5 - 7.5), the least allowed. A file that
    // only raises m_CenterRadius to 13 leaves a gap of 0.5 and loses all four values, so
    // m_SideDistance has to grow with the radii.
    if (gap < 1.0f || isl.m_BridgeWidth > isl.m_SideRadius)
    {
        check.Relation("m_Islands: the islands must stand 1 or more apart and m_BridgeWidth be at most m_SideRadius",
                       "a gap of " + Describe(gap) + " and a bridge " + Describe(isl.m_BridgeWidth) + " wide");
        isl.m_CenterRadius = d.m_Islands.m_CenterRadius;
        isl.m_SideRadius = d.m_Islands.m_SideRadius;
        isl.m_SideDistance = d.m_Islands.m_SideDistance;
        isl.m_BridgeWidth = d.m_Islands.m_BridgeWidth;
    }

    check.Floor("m_Colossal", m_Colossal, d.m_Colossal);
    check.Range("m_Colossal.m_Radius", m_Colossal.m_Radius, d.m_Colossal.m_Radius, 6.0f, 40.0f);
    // The colossal titan strikes from farther away: its arena must be the bigger one.
    if (m_Colossal.m_Radius <= m_Round.m_Radius)
    {
        // Equal radii fail as well. With m_Round at 36 and m_Colossal left at 34, putting back the
        // colossal radius alone would change nothing, so both return, to 25 and 34.
        check.Relation("m_Colossal.m_Radius must exceed m_Round.m_Radius",
                       Describe(m_Colossal.m_Radius) + " and " + Describe(m_Round.m_Radius));
        m_Colossal.m_Radius = d.m_Colossal.m_Radius;
        m_Round.m_Radius = d.m_Round.m_Radius;
    }
}

LevelsTuning LoadLevelsTuning()
{
    // Starts from the built-in set, so a field that loading doesn't write keeps its default.
    LevelsTuning tuning;
    Tuning::Load(c_LevelsTuningFile, tuning);
    tuning.Validate(Tuning::Path(c_LevelsTuningFile).string());
    return tuning;
}

const LevelsTuning& LoadedLevelsTuning()
{
    // Initialised on the first call only; edits to the file after that show up in
    // LoadLevelsTuning, which reads it each time, but not here.
    static const LevelsTuning tuning = LoadLevelsTuning();
    return tuning;
}
