#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

#include <functional>
#include <vector>

class MeshRenderer;

// The renderers of the two parts one mesh was cut into.
struct SliceMeshItem
{
    Ref<MeshRenderer> negative; // the side the plane's normal points away from
    Ref<MeshRenderer> positive;
};

// What a cut request hands to its callback.
struct SliceResult
{
    int sliceId = 0;
    bool isSliced = false; // false: the plane missed the mesh, or the request was refused (logged)
    std::vector<SliceMeshItem> meshItems;
};

using SliceCallback = std::function<void(const SliceResult&)>;

// Sits on an object with a mesh filter and a renderer and cuts it on request. A cut makes two new
// objects in its place, beside it under the same parent, each a closed part at its own centre with
// the same materials and its own Slicer; the source object is destroyed at the end of the frame.
// The callback runs before Slice returns.
class Slicer : public Behaviour
{
public:
    // Editor: the material of the faces the cut opens (none: they take the mesh's first material).
    MaterialPtr m_CapMaterial;

    // A fresh request id, unique in the active world.
    static int NewSliceId();
    // Cuts the object by a plane given in world space.
    void Slice(const Plane& _WorldPlane, int _SliceId, const SliceCallback& _OnDone);
};
