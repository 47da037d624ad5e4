#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "titan/ShockwaveData.h"
#include "titan/WaveProfile.h"

#include <vector>

class ShockwaveManager;

// A wave tile: a floor mesh laid over a rectangle of the arena whose vertices it lifts to show the
// ground waves that touch it. Every tile keeps its own copy of every wave; the ShockwaveManager creates
// them on all tiles and asks the tile under a position whether it is caught.
class Shockwave : public Behaviour, public MeshRefresher
{
public:
    // One wave as this tile holds it.
    struct Wave
    {
        Vector3 m_Position;       // point of impact in the tile's local coordinates
        Vector3 m_GlobalPosition; // point of impact in world coordinates: the wave's centre
        float m_Radius = 0.0f;    // radius of the crest
        float m_Time = 0.0f;      // game time of birth
        ShockwaveDataPtr m_Data;
    };

    static constexpr int c_MaxWaveCount = 10;

    // Editor values: set them before the tile is created (inside a template build, or before adding it).
    Vector2 m_Size;         // extent along world x (x) and world z (y)
    float m_CellSize = 0.5f; // settings of the standalone ground wave mesh; the tile does not read them
    float m_Height = 0.0f;
    bool m_BorderXPlus = false;
    bool m_BorderXMinus = false;
    bool m_BorderZPlus = false;
    bool m_BorderZMinus = false;
    ShockwaveDataPtr m_NormalData;
    ShockwaveDataPtr m_ChargedData;

    void CreateWave(Vector3 _Position, bool _IsCharged);
    void SetIsPlaying(bool _IsPlaying) { m_IsPlaying = _IsPlaying; }

    // Strictly inside the tile's rectangle, measured from its current world position.
    bool IsPositionInside(Vector3 _Position) const;
    // Does any wave of this tile reach the rectangle of _Shock (a filled circle out to the ring's outer edge).
    bool WaveIntersect(const Shockwave& _Shock) const;

    // Is the position caught by one of this tile's waves; _WavePos gets the catching wave's centre.
    bool IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const;
    // The nearest point on a crest (distances in 3D).
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const;
    // The distance to the nearest ring edge; _Position gets that wave's centre and _InnerOrOutter tells
    // whether the edge is an inner one.
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance, bool& _InnerOrOutter) const;

    // One frame of the tile: grow the waves, drop the finished ones, refresh the mesh when a wave touches
    // the tile. Update calls it with the frame duration. A refresh takes the waves as they are then; the
    // vertices, normals and bounds follow when the mesh is next read (drawn, or through the views below).
    void Step(float _DeltaTime);

    // Read-only views for tests, tools and the debug overlay.
    const std::vector<Wave>& waves() const { return m_Waves; }
    int waveIndex() const { return m_WaveIndex; }
    bool isPlaying() const { return m_IsPlaying; }
    Vector2 pos() const { return m_Pos; }
    const MeshPtr& mesh() const
    {
        ApplyRefresh();
        return m_Mesh;
    }
    const std::vector<Vector3>& vertices() const
    {
        ApplyRefresh();
        return m_Vertices;
    }
    const std::vector<Vector3>& baseVertices() const { return m_BaseVertices; }
    int refreshCount() const { return m_RefreshCount; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnDrawGizmos() override;
    // A tile that no wave lifts lies flat under its floor tile: nothing of it shows.
    bool RefreshForDrawing() override
    {
        ApplyRefresh();
        return m_Lifted;
    }

private:
    bool IsPositionInWave(Vector3 _Position, const Wave& _Wave) const;
    bool Intersect(const Shockwave& _Shock, const Wave& _Wave) const;
    // Takes the waves as they are now; the mesh follows in ApplyRefresh.
    void RefreshMesh();
    // Lifts the vertices by the waves the last refresh took, when that has not been done yet.
    void ApplyRefresh() const;
    // The vertex's lift by the first _WaveCount waves (the highest ring wins); false when none touches it.
    bool ComputeVertexHeight(int _WaveCount, Vector3 _Vertex, float& _Height) const;

    Vector2 m_Pos;
    MeshFilter* m_MeshFilter = nullptr;
    std::vector<Wave> m_Waves;
    int m_WaveIndex = 0;
    MeshPtr m_Mesh;
    std::vector<Vector3> m_BaseVertices;
    mutable std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    bool m_IsPlaying = false;
    mutable float m_HigherHeightOffset = 0.0f;
    // Debug drawing: the rectangle and rings show for 1 s after the last refresh.
    bool m_OnRefreshGizmo = false;
    float m_RefreshGizmoTime = 0.0f;
    // The waves as the last refresh saw them, worked out once per refresh, and the data they point into.
    WaveProfile m_Shapes[c_MaxWaveCount] = {};
    ShockwaveDataPtr m_ShapeData[c_MaxWaveCount];
    int m_ShapeCount = 0;
    mutable bool m_RefreshPending = false;
    mutable bool m_Lifted = false; // some vertex stands above its resting height after the last refresh
    int m_RefreshCount = 0;
    Ref<ShockwaveManager> m_Manager;
};
