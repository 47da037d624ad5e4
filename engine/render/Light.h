#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

enum class LightType
{
    Directional, // along the object's forward
    Point,
};

// A light. The look wants one warm directional light from the upper left; the toon shader lights
// with it and the ambient colour of RenderSettings.
class Light : public Behaviour
{
public:
    LightType type() const { return m_Type; }
    void SetType(LightType _Type) { m_Type = _Type; }
    Color color() const { return m_Color; }
    void SetColor(Color _Color) { m_Color = _Color; }
    float intensity() const { return m_Intensity; }
    void SetIntensity(float _Intensity) { m_Intensity = _Intensity; }
    // Point lights only: world units.
    float range() const { return m_Range; }
    void SetRange(float _Range) { m_Range = _Range; }
    // Towards where the light travels (the object's forward).
    Vector3 direction() const;

private:
    LightType m_Type = LightType::Directional;
    Color m_Color{1.0f, 0.96f, 0.86f, 1.0f};
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
};

// Scene-wide look settings that the shaders read. They outlive scenes; a level builder sets them.
struct RenderSettings
{
    static inline Color ambientLight{0.55f, 0.65f, 0.80f, 1.0f};
    // The sky gradient drawn by cameras that clear to the skybox, top of the view to the horizon.
    static inline Color skyTop{0.38f, 0.66f, 0.95f, 1.0f};
    static inline Color skyHorizon{0.85f, 0.93f, 1.0f, 1.0f};
    // Below the horizon (a deep sea under the floating arena).
    static inline Color skyBottom{0.33f, 0.55f, 0.80f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.85f, 0.93f, 1.0f, 1.0f};
    static inline float fogStart = 50.0f;
    static inline float fogEnd = 200.0f;

    // Back to the defaults above.
    static void Reset();
};
