/*
 * Turns the quads marked by Face components into one welded mesh. Generate first has CollectFaces
 * gather the four corner transforms of each face, then welds nearby corners by making faces share
 * the same transform, lists each distinct transform once as a vertex, and finally looks indices up
 * by transform. Identity of the transform, not its position, thus decides what counts as one
 * vertex after welding. Clear undoes only the hand-over of the mesh; the working lists stay.
 */
#include "terrain/MeshCreator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "terrain/Face.h"

#include <cmath>
#include <sstream>

namespace
{
std::string Number(float _V)
{
    std::ostringstream text;
    text << _V;
    return text.str();
}

// Indexed by the place in Face::Corners(), so both must keep the same order.
const char* const c_CornerFields[4] = {"m_Point1", "m_Point2", "m_Point3", "m_Point4"};
} // namespace

int MeshCreator::FindTriIndex(const Transform* _Transform) const
{
    for (size_t i = 0; i < m_GenVertices.size(); ++i)
        if (m_GenVertices[i].get() == _Transform)
            return static_cast<int>(i);
    return 0;
}

bool MeshCreator::CollectFaces()
{
    const std::string who = "MeshCreator '" + gameObject().name() + "': ";
    std::vector<Face*> found;
    gameObject().GetComponentsInChildren<Face>(found);
    if (found.empty())
    {
        Log::Error(who + "no Face on the object or below it; the mesh is left as it was");
        return false;
    }
    std::vector<Ref<Face>> faces;
    std::vector<std::array<Ref<Transform>, 4>> corners;
    // Keeps going after a missing corner, so one run logs every gap; the members are replaced only
    // once all corners are known to be set.
    bool complete = true;
    for (Face* face : found)
    {
        const std::array<Ref<Transform>, 4> quad = face->Corners();
        for (size_t k = 0; k < quad.size(); ++k)
            if (!quad[k])
            {
                Log::Error(who + "Face '" + face->gameObject().name() + "' has no " + c_CornerFields[k] +
                           "; the mesh is left as it was");
                complete = false;
            }
        faces.emplace_back(face);
        corners.push_back(quad);
    }
    if (!complete)
        return false;
    m_Faces = std::move(faces);
    m_GenFaces = std::move(corners);
    return true;
}

// Welding compares world positions and measures from the corner already adopted, so chains do not
// creep. With tolerance 0.01 and corners of three faces at x = 0, 0.008 and 0.016, the second
// adopts the first, while the third, now 0.016 from it, stays apart. Two corners of the same face
// are never compared.
void MeshCreator::Generate()
{
    if (!(std::isfinite(m_SnapTolerance) && m_SnapTolerance >= 0.0f))
    {
        Log::Error("MeshCreator '" + gameObject().name() + "': m_SnapTolerance must be 0 or more, got " +
                   Number(m_SnapTolerance) + "; the mesh is left as it was");
        return;
    }
    if (!CollectFaces())
        return;

    // Later faces adopt the corners of earlier ones.
    for (size_t a = 0; a < m_GenFaces.size(); ++a)
        for (size_t b = a + 1; b < m_GenFaces.size(); ++b)
            for (const Ref<Transform>& corner : m_GenFaces[a])
                for (Ref<Transform>& other : m_GenFaces[b])
                    if (Vector3::Distance(corner->position(), other->position()) < m_SnapTolerance)
                        other = corner;

    m_GenVertices.clear();
    m_Vertices.clear();
    for (const auto& quad : m_GenFaces)
        for (const Ref<Transform>& corner : quad)
        {
            // Two quads welded along an edge give 6 vertices here instead of 8.
            bool seen = false;
            for (const Ref<Transform>& known : m_GenVertices)
                seen = seen || known == corner;
            if (seen)
                continue;
            m_GenVertices.push_back(corner);
            m_Vertices.push_back(transform().InverseTransformPoint(corner->position()));
        }

    m_Triangles.clear();
    for (const auto& quad : m_GenFaces)
    {
        // Each corner was listed just above, so the 0 that stands for not found cannot come up
        // here.
        const int i1 = FindTriIndex(quad[0].get());
        const int i2 = FindTriIndex(quad[1].get());
        const int i3 = FindTriIndex(quad[2].get());
        const int i4 = FindTriIndex(quad[3].get());
        // Both triangles run the same way round the quad (1-2-3 and 4-1-3), so they face the same
        // side.
        m_Triangles.insert(m_Triangles.end(), {i1, i2, i3, i4, i1, i3});
    }

    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter)
        filter = &gameObject().AddComponent<MeshFilter>();
    if (!GetComponent<MeshRenderer>())
        gameObject().AddComponent<MeshRenderer>().SetMaterial(Material::Create("Toon"));

    m_Mesh = Mesh::Create(gameObject().name());
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetTriangles(m_Triangles);
    m_Mesh->RecalculateNormals();
    filter->SetSharedMesh(m_Mesh);
}

void MeshCreator::Clear()
{
    if (!m_Mesh)
        return;
    // Takes the mesh off the filter only while it is still the one built here; a mesh set by
    // someone else since then stays.
    if (MeshFilter* filter = GetComponent<MeshFilter>(); filter && filter->sharedMesh() == m_Mesh)
        filter->SetSharedMesh(nullptr);
    m_Mesh.reset();
}
