/*
 * Cuts an object into a grid of pieces along x and z and gathers them under a container. Awake
 * checks the settings and starts a chain of cuts in which each answer starts the next: first along
 * x, one cut at a time, into strips, then along z, one row at a time across all strips.
 * m_PreviousSlicesX holds the strips to cut in the current row and m_NextSlicesX what is left of
 * them for the next. After the last row, Export moves each piece's origin to its middle.
 */
#include "terrain/SliceGrid.h"

#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/overlay/Gizmos.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/Slicer.h"

#include <cmath>

namespace
{
// More cells than any floor needs: a bad value fails fast instead of cutting for minutes.
constexpr int c_MaxCellsPerSide = 256;

// The slicer sits on the same object as the renderer; null when either is absent, which PartsOf
// treats as no cut.
Slicer* SlicerOf(const Ref<MeshRenderer>& _Renderer)
{
    return _Renderer ? _Renderer->gameObject().GetComponent<Slicer>() : nullptr;
}

// The two parts of a cut (its first mesh item); false when nothing was cut.
bool PartsOf(const SliceResult& _Result, Slicer*& _Negative, Slicer*& _Positive)
{
    const bool cut = _Result.isSliced && !_Result.meshItems.empty();
    _Negative = cut ? SlicerOf(_Result.meshItems.front().negative) : nullptr;
    _Positive = cut ? SlicerOf(_Result.meshItems.front().positive) : nullptr;
    return _Negative && _Positive;
}
} // namespace

// The offset is checked before the box because the later tests compare with it and divide by it.
// The box's y is not checked, as no cut runs across y.
bool SliceGrid::CheckSettings() const
{
    const std::string who = "SliceGrid on \"" + gameObject().name() + "\": ";
    if (!m_Slicer)
    {
        Log::Error(who + "m_Slicer is not set; nothing is cut");
        return false;
    }
    if (!m_ContainerTr)
    {
        Log::Error(who + "m_ContainerTr is not set; nothing is cut");
        return false;
    }
    if (!std::isfinite(m_SliceOffset) || m_SliceOffset <= 0.0f)
    {
        Log::Error(who + "m_SliceOffset is " + LogValue(m_SliceOffset) + ", it must be above 0; nothing is cut");
        return false;
    }
    if (!std::isfinite(m_SliceBox.x) || !std::isfinite(m_SliceBox.z) || m_SliceBox.x < m_SliceOffset ||
        m_SliceBox.z < m_SliceOffset)
    {
        Log::Error(who + "m_SliceBox " + LogValue(m_SliceBox) + " is smaller than one cell of " +
                   LogValue(m_SliceOffset) + " along x or z; nothing is cut");
        return false;
    }
    if (m_SliceBox.x / m_SliceOffset > c_MaxCellsPerSide || m_SliceBox.z / m_SliceOffset > c_MaxCellsPerSide)
    {
        Log::Error(who + "m_SliceBox " + LogValue(m_SliceBox) + " holds more than " + std::to_string(c_MaxCellsPerSide) +
                   " cells of " + LogValue(m_SliceOffset) + " along a side; nothing is cut");
        return false;
    }
    return true;
}

void SliceGrid::Awake()
{
    m_PreviousSlicesX.clear();
    m_NextSlicesX.clear();
    m_PartIndex = 0;
    m_SliceXIndex = 1;
    m_SliceZIndex = 1;
    m_SliceCount = {0, 0};
    if (!CheckSettings())
        return;
    // Whole cells only; the last one takes the remainder. A box of 10 with offset 3 gives 3 cells,
    // cut at -2 and 1 from the centre, so the last cell runs from 1 to 5.
    m_SliceCount = {static_cast<int>(std::floor(m_SliceBox.x / m_SliceOffset)),
                    static_cast<int>(std::floor(m_SliceBox.z / m_SliceOffset))};
    if (m_SliceCount.first > 1)
    {
        SliceX(*m_Slicer);
        return;
    }
    // One cell across: the whole object is the only strip.
    Setup(m_Slicer->gameObject());
    m_PreviousSlicesX.push_back(m_Slicer);
    SliceRow();
}

void SliceGrid::SliceX(Slicer& _Slicer)
{
    const float x = transform().position().x - m_SliceBox.x * 0.5f + m_SliceOffset * static_cast<float>(m_SliceXIndex);
    // Set before the cut, because the callback falls back on it when the plane misses.
    m_CurrentSlicer = &_Slicer;
    _Slicer.Slice(Plane::FromNormalPoint(Vector3::right(), {x, 0.0f, 0.0f}), Slicer::NewSliceId(),
                  [this](const SliceResult& _Result) { OnSliceXDone(_Result); });
}

void SliceGrid::SliceZ(Slicer& _Slicer)
{
    const float z = transform().position().z - m_SliceBox.z * 0.5f + m_SliceOffset * static_cast<float>(m_SliceZIndex);
    m_CurrentSlicer = &_Slicer;
    _Slicer.Slice(Plane::FromNormalPoint(Vector3::forward(), {0.0f, 0.0f, z}), Slicer::NewSliceId(),
                  [this](const SliceResult& _Result) { OnSliceZDone(_Result); });
}

void SliceGrid::OnSliceXDone(const SliceResult& _Result)
{
    // n cells need n - 1 cuts: with 5 cells, the cut at index 4 is the last.
    const bool lastCut = m_SliceCount.first == m_SliceXIndex + 1;
    Slicer* negative = nullptr;
    Slicer* positive = nullptr;
    const bool cut = PartsOf(_Result, negative, positive);
    if (!cut)
    {
        // The plane missed what is left (the mesh is narrower than the box): it goes on uncut.
        Slicer* rest = m_CurrentSlicer.get();
        if (!rest)
            return;
        if (!lastCut)
        {
            ++m_SliceXIndex;
            SliceX(*rest);
            return;
        }
        Setup(rest->gameObject());
        m_PreviousSlicesX.push_back(rest);
        SliceRow();
        return;
    }
    if (!lastCut)
    {
        if (m_SliceXIndex >= m_SliceCount.first)
            return;
        Setup(negative->gameObject());
        Setup(positive->gameObject());
        m_PreviousSlicesX.push_back(negative);
        // The negative part is a finished strip; the positive one reaches on towards higher x and
        // is cut again at the next line.
        ++m_SliceXIndex;
        SliceX(*positive);
        return;
    }
    Setup(negative->gameObject());
    Setup(positive->gameObject());
    m_PreviousSlicesX.push_back(negative);
    // After the last cut the positive part is a strip too, which completes the list before the
    // first row starts.
    m_PreviousSlicesX.push_back(positive);
    SliceRow();
}

// Cuts every strip waiting for the current row; with one cell along z there is nothing to cut.
void SliceGrid::SliceRow()
{
    // Without z cuts the strips are already the finished pieces and go straight to the container.
    if (m_SliceCount.second <= 1)
    {
        for (const Ref<Slicer>& strip : m_PreviousSlicesX)
            if (strip)
                Attach(strip->gameObject());
        Export();
        return;
    }
    // A copy: the row's last answer starts the next row, which replaces the list.
    const std::vector<Ref<Slicer>> strips = m_PreviousSlicesX;
    for (const Ref<Slicer>& strip : strips)
    {
        if (strip)
            SliceZ(*strip);
        else
        {
            // A strip that is gone still gets an answer, an empty one with no current slicer. It
            // keeps the two lists the same length, which is how the end of the row is found.
            m_CurrentSlicer.Reset();
            OnSliceZDone(SliceResult{});
        }
    }
}

// Runs once per strip and row. The negative part is finished and goes to the container; the
// positive part, or the whole strip when the plane missed it, waits in m_NextSlicesX for the next
// row.
void SliceGrid::OnSliceZDone(const SliceResult& _Result)
{
    const bool lastRow = m_SliceCount.second == m_SliceZIndex + 1;
    Slicer* negative = nullptr;
    Slicer* positive = nullptr;
    const bool cut = PartsOf(_Result, negative, positive);
    if (cut)
    {
        Setup(negative->gameObject());
        Attach(negative->gameObject());
        Setup(positive->gameObject());
        if (lastRow)
            Attach(positive->gameObject());
        m_NextSlicesX.push_back(positive);
    }
    else
        m_NextSlicesX.push_back(m_CurrentSlicer);

    // The row is over only when every strip has left one entry, possibly a null one.
    if (m_NextSlicesX.size() != m_PreviousSlicesX.size())
        return;
    if (lastRow)
    {
        // Strips the last plane missed have not been attached yet; this brings them into the
        // container as well.
        for (const Ref<Slicer>& part : m_NextSlicesX)
            if (part)
                Attach(part->gameObject());
        Export();
        return;
    }
    // The leftovers become the strips of the next row. The index has to move on before SliceRow,
    // which cuts at the line it names.
    m_PreviousSlicesX = m_NextSlicesX;
    m_NextSlicesX.clear();
    ++m_SliceZIndex;
    SliceRow();
}

// Run on each new part, including one that will be cut again, so its collider follows its current
// mesh: old mesh colliders are removed before one convex collider is added from the mesh's
// vertices.
void SliceGrid::Setup(GameObject& _Go)
{
    _Go.SetName("Slice");
    std::vector<MeshCollider*> colliders;
    _Go.GetComponents(colliders);
    for (MeshCollider* collider : colliders)
        _Go.world().DestroyImmediate(collider);
    const MeshFilter* filter = _Go.GetComponent<MeshFilter>();
    MeshCollider& collider = _Go.AddComponent<MeshCollider>();
    if (filter && filter->sharedMesh())
        collider.SetConvexVertices(filter->sharedMesh()->vertices());
}

// Finished pieces keep where they are in the world.
void SliceGrid::Attach(GameObject& _Go) { _Go.transform().SetParent(m_ContainerTr.get(), true); }

// Goes through all children of the container, so objects that were there before the cut are
// recentred and counted too if they have a mesh.
void SliceGrid::Export()
{
    m_PartIndex = 0;
    const std::vector<Transform*> children = m_ContainerTr->children();
    for (Transform* child : children)
    {
        MeshFilter* filter = child->gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh() || filter->sharedMesh()->vertexCount() == 0)
        {
            Log::Warning("SliceGrid: \"" + child->gameObject().name() + "\" in the container has no mesh; it is left as it is");
            continue;
        }
        const MeshPtr& mesh = filter->mesh();
        std::vector<Vector3> vertices = mesh->vertices();
        Vector3 center;
        for (const Vector3& v : vertices)
            center += v;
        // The average of the vertices, not the middle of the bounds. The check for an empty mesh
        // above keeps this from dividing by 0.
        center = center / static_cast<float>(vertices.size());
        for (Vector3& v : vertices)
            v -= center;
        mesh->SetVertices(vertices);
        mesh->RecalculateBounds();
        // Moves the object by what the vertices lost, so the piece stays in place: vertices at x =
        // 2 and 4 become -1 and 1 while the origin moves to local x = 3.
        child->SetPosition(child->TransformPoint(center));
        if (MeshCollider* collider = child->gameObject().GetComponent<MeshCollider>())
            collider->SetConvexVertices(vertices);
        // The collider above needs the shifted vertices as well, or it would sit off the mesh by
        // the old centre. Skipped children are not counted.
        ++m_PartIndex;
    }
    Log::Info("SliceGrid on \"" + gameObject().name() + "\": " + std::to_string(m_PartIndex) + " pieces of " +
              LogValue(m_SliceOffset) + " in \"" + m_ContainerTr->gameObject().name() + "\"");
}

void SliceGrid::OnDrawGizmos()
{
    // The box drawn is the one the grid lines are measured from, centred on this object.
    Gizmos::color = Color::white();
    Gizmos::DrawWireCube(transform().position(), m_SliceBox);
}
