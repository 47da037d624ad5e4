#pragma once
#include "util/SingletonMB.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

#include <unordered_map>
#include <vector>

class GameObject;

namespace BrindlePackages::Tech
{
// Files every mapped entity into a square grid over the ground plane (x and z) so that a radius
// search visits a few cells instead of every entity of the scene. Heights never pick a cell; only
// the final distance test uses them.
class MapManager : public SingletonMB<MapManager>
{
public:
    // Multiplier of a cell's x index in its key: keys stay distinct while |cell z| < 5000.
    static constexpr int c_MapComputationFactor = 10000;

    // Edge of a grid cell in world units; read when the first entity registers.
    float m_TileSize = 5.0f;

    // Files a new entity: writes its cell key to _FirstKey and returns its entity index.
    int RegisterEntity(GameObject& _Entity, Vector3 _Position, int& _FirstKey);
    // Refiles the entity at its new position and returns the new key, to pass as _LastKey next time.
    // The entity goes to the end of its cell's list even when the cell did not change.
    int UpdateEntity(int _LastKey, Vector3 _Position, int _EntityIndex);
    // Makes every cell over the square around _Center (reaching _Radius and one cell more) with room for
    // c_PreparedCellRoom entities, so that entities roaming the level file into cells without allocating.
    // Files nothing: searches and the filed box are as before.
    void PrepareCells(Vector3 _Center, float _Radius);
    static constexpr int c_PreparedCellRoom = 8;
    // Removes the entity from its cell and empties its slot; the index is never handed out again.
    void UnregisterEntity(int _LastKey, int _EntityIndex);

    // Clears _Results, then appends every live entity strictly within the squared radius (3D distance)
    // on layer _Layer, or on any layer with -1. Results come by cell (x, then z ascending), then in
    // filing order. Allocates nothing once _Results has the room.
    void FindEntities(Vector3 _Position, float _SqrRadius, std::vector<GameObject*>& _Results,
                      int _Layer = -1) const;
    // The same search, stopping at the first entity found.
    bool IsEntityPresent(Vector3 _Position, float _SqrRadius, int _Layer = -1) const;
    // Forgets every entity; the next registration hands out index 0 again. Only valid when no mapped
    // object is still registered.
    void Clear();

    // Cell index of a coordinate: nearest integer of c / m_TileSize, halves to even; cell 0 is centred
    // on the origin.
    int CellIndex(float _Coordinate) const;
    int CellKey(Vector3 _Position) const { return CellKey(CellIndex(_Position.x), CellIndex(_Position.z)); }
    // cellX * 10000 + cellZ, wrapping in 32 bits.
    static int CellKey(int _CellX, int _CellZ);

    // Read-outs for tests and debug views.
    bool IsInitialized() const { return m_IsInitialized; }
    int EntityCount() const { return static_cast<int>(m_Entities.size()); }
    // The entity indices filed under a key, in filing order; null when the cell holds none.
    const std::vector<int>* CellEntities(int _Key) const;

protected:
    // The cells that hold entities, when the debug panel asks for them.
    void OnDrawGizmos() override;

private:
    struct CellBox
    {
        int minX = 0, maxX = -1, minZ = 0, maxZ = -1; // empty until the first filing
    };

    void Init();
    int InitEntity(Vector3 _Position, GameObject& _Entity);
    void RemoveOldKey(int _OldKey, int _EntityIndex);
    void AddNewKey(int _NewKey, int _EntityIndex);
    int GetPassCount(float _SqrRadius) const;
    void GrowFiledBox(int _CellX, int _CellZ);
    // Walks the entities in search order; stops early when _Found returns true.
    template <class FoundFn>
    void Walk(Vector3 _Position, float _SqrRadius, int _Layer, FoundFn&& _Found) const;

    std::vector<Ref<GameObject>> m_Entities;
    // Cell key -> entity indices. A cell's list keeps its storage when it empties, so entities moving
    // back and forth between cells allocate nothing; an empty list counts as an empty cell.
    std::unordered_map<int, std::vector<int>> m_Datas;
    bool m_IsInitialized = false;
    // Every cell that ever held an entity lies inside this box, so a huge radius walks only real cells.
    CellBox m_FiledBox;
};
} // namespace BrindlePackages::Tech
