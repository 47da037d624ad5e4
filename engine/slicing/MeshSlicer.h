#pragma once
#include "engine/core/Geometry.h"
#include "engine/render/Mesh.h"

// The two parts of a mesh cut by a plane. Each part is closed again by a cap on the plane (the cut
// face), and its vertices are relative to `center`, the middle of the part's bounds, so that the
// object carrying it can sit at its own centre.
struct MeshHalf
{
    MeshPtr mesh;
    Vector3 center;
};

struct MeshHalves
{
    MeshHalf negative; // the side the plane's normal points away from
    MeshHalf positive;
};

enum class SliceOutcome
{
    Cut,
    OneSide, // every vertex on one side of the plane (or on it): nothing to cut
    Empty,   // the mesh has no triangles
};

// Cuts _Mesh (a closed triangle mesh) by _Plane, both in the mesh's own space. Sub-meshes are kept;
// the caps join sub-mesh _CapSubMesh (the sub-mesh count when it is one past the last: a new one).
// A mesh that is not closed along the cut gets no cap there, and a cap with a hole in it is left open:
// both are logged with the mesh's name.
SliceOutcome SliceMesh(const Mesh& _Mesh, const Plane& _Plane, MeshHalves& _Out, int _CapSubMesh = 0);

// Measures used to check a cut: a closed mesh's volume (positive when its faces look outwards), its
// surface area, and whether every edge is shared by exactly two faces running opposite ways (corners
// welded by position).
float MeshVolume(const Mesh& _Mesh);
float MeshArea(const Mesh& _Mesh);
bool IsClosedMesh(const Mesh& _Mesh, float _WeldDistance = 1e-4f);
// Whether every vertex lies behind or on the plane of every face, within _Tolerance.
bool IsConvexMesh(const Mesh& _Mesh, float _Tolerance = 1e-4f);
