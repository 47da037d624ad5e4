#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"

#include <array>
#include <string>
#include <vector>

class Face;

// Stitches one mesh out of the Face markers on its object and below: corners of different faces that
// lie closer than the snap tolerance become one vertex, so faces placed by hand join without seams.
class MeshCreator : public Behaviour
{
public:
    // Editor values.
    std::string m_ExportFolder = "Assets/"; // kept for the editor; nothing reads it
    float m_SnapTolerance = 0.01f;          // corners closer than this are welded; 0 welds only shared corners

    // Builds the mesh from the faces and gives it to the object's mesh filter (adding a filter, and a
    // renderer with a lit material, when the object has none). The corners are placed in this object's
    // local space, so the mesh covers the faces wherever the creator stands. When the faces or the
    // tolerance cannot make a mesh, the faults are logged and the old mesh stays.
    void Generate();
    // Drops the mesh built last, from the mesh filter too.
    void Clear();

    const MeshPtr& mesh() const { return m_Mesh; }
    // Working state of the last Generate.
    const std::vector<Ref<Transform>>& genVertices() const { return m_GenVertices; }
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    const std::vector<int>& triangles() const { return m_Triangles; }

private:
    // The first place of the corner in m_GenVertices, 0 when it is not there.
    int FindTriIndex(const Transform* _Transform) const;
    bool CollectFaces();

    std::vector<Ref<Face>> m_Faces;
    std::vector<std::array<Ref<Transform>, 4>> m_GenFaces;
    std::vector<Ref<Transform>> m_GenVertices;
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Triangles;
    MeshPtr m_Mesh;
};
