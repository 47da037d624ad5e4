#pragma once
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "map/Service.h"

#include <vector>

class SquadUnit;

// Keeps a group of follower units in a fan behind (or around) its owner: target points on concentric
// arcs in the owner's local ground plane, one unit a point, every unit tinted with the squad's colour.
class Squad : public Service
{
public:
    // Editor values.
    int m_StartUnitCount = 0;      // units added at each Init
    Template m_SquadUnit;          // must carry a SquadUnit
    float m_PointOffset = 1.0f;    // spacing of the points along an arc (neighbours lie this / pi apart)
    float m_LineOffset = 1.0f;     // radius of the first arc and distance between arcs
    float m_HalfAngle = 45.0f;     // half the opening of each arc, degrees
    float m_AngleDirection = -90.0f; // the arc's middle, degrees from local +x towards local +z (90 is forward)
    float m_Noise = 0.0f;          // largest random offset of a point, per axis

    // Adds _Count units on a fresh layout of _Count points; units already there keep their points.
    void AddUnit(int _Count);
    // Adds one unit on the last point of a fresh layout one point longer than the squad.
    void AddUnit();
    // Forgets the unit (it is not destroyed) and seats the others on a fresh layout.
    void RemoveUnit(SquadUnit& _Unit);
    // Lays out a fresh formation of _UnitsCount points, as "Target" children of the squad, arc by arc
    // outwards and by increasing angle within an arc. Earlier points stay where they are.
    std::vector<Ref<Transform>> GetSquadPoints(int _UnitsCount);

    int GetUnitCount() const { return static_cast<int>(m_Units.size()); }
    Color GetColor() const { return m_Color; }
    // Only units created later take the new colour.
    void SetColor(Color _Color) { m_Color = _Color; }

    const std::vector<Ref<SquadUnit>>& units() const { return m_Units; }
    const std::vector<Ref<Transform>>& targets() const { return m_Targets; }

    void Play() override;
    void Stop() override;

protected:
    void Awake() override;
    void Init() override;

private:
    SquadUnit* CreateUnit(Transform& _Target, bool _Play);

    std::vector<Ref<SquadUnit>> m_Units;
    std::vector<Ref<Transform>> m_Targets;
    Color m_Color = Color::white();
};
