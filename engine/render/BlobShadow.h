#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/core/Layers.h"

#include <functional>

class World;

// A round shadow on the floor under its object, the cheap grounding the look wants under characters,
// rocks and fists. It finds the floor at a fixed height or through the ground query, and as the object
// rises the shadow fades and shrinks (so a falling rock's shadow grows and darkens as it comes down).
// The GL backend draws a soft disc at center() of radius currentRadius() and opacity currentOpacity().
class BlobShadow : public Behaviour
{
public:
    // Writes the height of the first floor straight below _From within _MaxDistance, on the layers of
    // _LayerMask, in the shadow's own world; false when there is none. One query serves every shadow of
    // every world, so it keeps no world of its own. InstallGameSystems installs a ray on the world's
    // PhysicsWorld (no floor in a world without one); without a query, useRaycast shadows use floorHeight.
    using GroundQuery = std::function<bool(const World& _World, Vector3 _From, float _MaxDistance, int _LayerMask,
                                           float& _HitHeight)>;
    static void SetGroundQuery(GroundQuery _Query);
    static bool hasGroundQuery();

    float radius() const { return m_Radius; }
    void SetRadius(float _Radius) { m_Radius = _Radius; }
    float opacity() const { return m_Opacity; }
    void SetOpacity(float _Opacity) { m_Opacity = _Opacity; }
    Color color() const { return m_Color; }
    void SetColor(Color _Color) { m_Color = _Color; }
    float floorHeight() const { return m_FloorHeight; }
    void SetFloorHeight(float _Height) { m_FloorHeight = _Height; }
    // Ask the ground query for the floor instead of using floorHeight (when one is installed); with no
    // floor below, within fadeHeight, the shadow hides.
    bool useRaycast() const { return m_UseRaycast; }
    void SetUseRaycast(bool _Use) { m_UseRaycast = _Use; }
    int layerMask() const { return m_LayerMask; }
    void SetLayerMask(int _Mask) { m_LayerMask = _Mask; }
    // Height above the floor at which the shadow has faded out; at half of it, half as dark.
    float fadeHeight() const { return m_FadeHeight; }
    void SetFadeHeight(float _Height) { m_FadeHeight = _Height; }
    // Size (fraction of the radius) at fadeHeight; full size on the floor.
    float minScale() const { return m_MinScale; }
    void SetMinScale(float _Scale) { m_MinScale = _Scale; }
    // Lifts the disc off the floor so that it does not flicker into it.
    float lift() const { return m_Lift; }
    void SetLift(float _Lift) { m_Lift = _Lift; }

    // Recomputes the results below from the current position (also done every LateUpdate).
    void Refresh();
    Vector3 center() const { return m_Center; }
    float currentRadius() const { return m_CurrentRadius; }
    float currentOpacity() const { return m_CurrentOpacity; }
    // False when no floor was found below, or the object is too high or below the floor.
    bool visible() const { return m_Visible; }

protected:
    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    float m_Radius = 0.5f;
    float m_Opacity = 0.45f;
    Color m_Color = Color::black();
    float m_FloorHeight = 0.0f;
    bool m_UseRaycast = false;
    int m_LayerMask = LayerMask::Everything;
    float m_FadeHeight = 12.0f;
    float m_MinScale = 0.4f;
    float m_Lift = 0.02f;

    Vector3 m_Center;
    float m_CurrentRadius = 0.0f;
    float m_CurrentOpacity = 0.0f;
    bool m_Visible = false;
};
