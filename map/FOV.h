#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "map/Service.h"

#include <vector>

class GameObject;
class MeshFilter;
class MeshRenderer;

// Draws a flat field-of-view sector on the ground in front of its owner while a match plays: a band
// between two radii, opening m_Angle degrees around the owner's forward axis.
class FOV : public Service
{
public:
    // Segments of the sector.
    static constexpr int c_Quality = 20;
    static constexpr int c_VertexCount = c_Quality * 4;
    static constexpr int c_IndexCount = c_Quality * 6;

    // Editor values.
    MaterialPtr m_Material;
    float m_Angle = 40.0f; // full opening, degrees
    float m_MinDist = 5.0f;
    float m_MaxDist = 15.0f;

    void Play() override;
    void Stop() override;

    // The child "FOV" that carries the sector, and its mesh.
    GameObject* sectorObject() const { return m_FOVGo.get(); }
    const MeshPtr& mesh() const { return m_Mesh; }

protected:
    void Awake() override;
    void Init() override;
    void PlayLoop() override;

private:
    void ShowSector(bool _Shown);
    void RebuildSector();

    Ref<GameObject> m_FOVGo;
    MeshPtr m_Mesh;
    Ref<MeshFilter> m_MeshFilter;
    Ref<MeshRenderer> m_MeshRenderer;
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Triangles;
    std::vector<Vector2> m_UVs;
};
