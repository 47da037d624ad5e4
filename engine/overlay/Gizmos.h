#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

#include <vector>

struct GizmoLine
{
    Vector3 from;
    Vector3 to;
    Color color;
};

// Debug lines in world space, recorded into a per-frame list that the window's overlay draws over the
// scene and then clears (BeginFrame). Headless nothing draws them; the list is capped so it never grows
// without end.
class Gizmos
{
public:
    // Colour and transform of the lines drawn next (points are multiplied by matrix).
    static inline Color color = Color::white();
    static inline Matrix4x4 matrix = Matrix4x4::identity();

    static void DrawLine(Vector3 _From, Vector3 _To);
    static void DrawRay(Vector3 _From, Vector3 _Direction);
    static void DrawWireSphere(Vector3 _Center, float _Radius);
    static void DrawWireCube(Vector3 _Center, Vector3 _Size);
    // A circle around _Normal.
    static void DrawWireDisc(Vector3 _Center, Vector3 _Normal, float _Radius);

    static const std::vector<GizmoLine>& Lines();
    // Clears the list and resets color and matrix.
    static void BeginFrame();
    static constexpr size_t MaxLines = 1 << 16;
};

// Which debug drawings the debug panel has switched on.
struct DebugSwitches
{
    static inline bool colliders = false;
    static inline bool navMesh = false;
    static inline bool entityMap = false;
    static inline bool waveRings = false;
    // The frame-time counter: off in the shipped game; F1 or a setting switches it on. Not a drawing.
    static inline bool frameCounter = false;

    static bool any() { return colliders || navMesh || entityMap || waveRings; }
};
