#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

#include <string>
#include <utility>
#include <vector>

class Slicer;
class Transform;
struct SliceResult;

// An authoring tool: when it first becomes active it cuts the object under m_Slicer into a regular
// grid of convex pieces, m_SliceOffset on a side, over the box m_SliceBox centred on the tool, then
// moves each piece's pivot to its own centre. The pieces end up as children of m_ContainerTr, named
// "Slice", each with a convex mesh collider: a tile set for a floor.
class SliceGrid : public Behaviour
{
public:
    // Editor values.
    Ref<Transform> m_ContainerTr;
    Ref<Slicer> m_Slicer;
    Vector3 m_SliceBox;
    float m_SliceOffset = 1.0f;
    std::string m_ExportFolder; // kept for the tool's settings; the cut itself writes nothing

    // Pieces finished by the last export.
    int partIndex() const { return m_PartIndex; }
    // Cells along x and z of the last run.
    std::pair<int, int> sliceCount() const { return m_SliceCount; }

protected:
    void Awake() override;
    void OnDrawGizmos() override;

private:
    void SliceX(Slicer& _Slicer);
    void SliceZ(Slicer& _Slicer);
    void OnSliceXDone(const SliceResult& _Result);
    void OnSliceZDone(const SliceResult& _Result);
    void SliceRow();
    void Setup(GameObject& _Go);
    void Attach(GameObject& _Go);
    void Export();
    bool CheckSettings() const;

    int m_SliceXIndex = 1;
    int m_SliceZIndex = 1;
    std::vector<Ref<Slicer>> m_PreviousSlicesX;
    std::vector<Ref<Slicer>> m_NextSlicesX;
    std::pair<int, int> m_SliceCount{0, 0};
    Ref<Slicer> m_CurrentSlicer;
    int m_PartIndex = 0;
};
