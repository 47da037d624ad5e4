#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"
#include "titan/ShockwaveData.h"
#include "titan/WaveProfile.h"

#include <vector>

class MeshFilter;

// A ground wave mesh that stands alone: it holds its own waves, lifts its vertices by the wave tiles'
// ring profile and works out its normals from neighbouring height samples. Everything happens in its
// local coordinates; it does not register with the ShockwaveManager and always plays, so it shows a
// wave only when something calls CreateWave on it.
class Shockwaves2 : public Behaviour
{
public:
    struct Wave
    {
        Vector3 m_Position;    // point of impact in local coordinates: the wave's centre
        float m_Radius = 0.0f; // radius of the crest
        float m_Time = 0.0f;   // game time of birth
        ShockwaveDataPtr m_Data;
    };

    static constexpr int c_MaxWaveCount = 10;

    // Editor values: set them before the component wakes (inside a build, or before adding it).
    Vector2 m_Size;          // extent along local x (x) and local z (y)
    float m_CellSize = 0.5f; // the grid's cell size: the step of the normals' neighbour samples
    float m_Height = 0.0f;   // kept for the editor data; the mesh does not read it
    MeshFilter* m_MeshFilter = nullptr;
    // On each flagged side the vertices beyond half the size keep their normals, so that the seam with
    // the next panel stays smooth.
    bool m_BorderXPlus = false;
    bool m_BorderXMinus = false;
    bool m_BorderZPlus = false;
    bool m_BorderZMinus = false;
    ShockwaveDataPtr m_NormalData;
    ShockwaveDataPtr m_ChargedData;

    void CreateWave(Vector3 _Position, bool _IsCharged);

    // Strictly inside the rectangle of m_Size around the current world position (world x and z).
    bool IsPositionInside(Vector3 _Position) const;
    // Is the world point caught by a wave (no height test); _WavePos gets that wave's centre in world
    // coordinates.
    bool IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const;
    // The nearest crest point to the world point _From, as a local point, with its distance in local units.
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const;
    // The nearest ring edge to the world point _From: the edge point itself, local, with its distance in
    // local units; _InnerOrOutter tells whether it is an inner edge.
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance, bool& _InnerOrOutter) const;

    // One frame: grow the waves, drop the finished ones, refresh the mesh while a wave lives. Update calls
    // it with the frame duration.
    void Step(float _DeltaTime);

    // Read-only views for tests, tools and the debug overlay.
    const std::vector<Wave>& waves() const { return m_Waves; }
    int waveIndex() const { return m_WaveIndex; }
    const MeshPtr& mesh() const { return m_Mesh; }
    const std::vector<Vector3>& baseVertices() const { return m_BaseVertices; }
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    const std::vector<Vector3>& normals() const { return m_Normals; }

protected:
    void Awake() override;
    void Update() override;
    void OnDrawGizmos() override;

private:
    bool IsPositionInWave(Vector3 _Local, const Wave& _Wave) const;
    void RefreshMesh();
    // The lift of a local point by the first wave in list order that touches it; false when none does.
    bool ComputeVertexHeight(int _WaveCount, Vector3 _Vertex, float& _Height) const;
    bool KeepsNormal(Vector3 _Vertex) const;

    std::vector<Wave> m_Waves;
    int m_WaveIndex = 0;
    MeshPtr m_Mesh;
    std::vector<Vector3> m_BaseVertices;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector3> m_Normals;
    // The waves as the current refresh sees them, worked out once per refresh.
    WaveProfile m_Shapes[c_MaxWaveCount] = {};
    bool m_NormalsUsable = false; // false when m_CellSize cannot step to a neighbour
};
