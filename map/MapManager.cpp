#include "map/MapManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/overlay/Gizmos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace BrindlePackages::Tech
{
namespace
{
constexpr float c_DefaultTileSize = 5.0f;
// Cell indices are kept well inside int range so the key and the search loops cannot overflow.
constexpr float c_MaxCellIndex = 100000000.0f;
// A hair over half a cell: rounding error at a cell's border must never prune an entity filed there.
constexpr float c_HalfCellMargin = 0.501f;
} // namespace

void MapManager::Init()
{
    m_IsInitialized = true;
    m_Datas.clear();
    m_Entities.clear();
    // Room for a match's worth of entities and cells up front, so play does not grow the tables.
    m_Datas.reserve(512);
    m_Entities.reserve(256);
    m_FiledBox = {};
    if (!(m_TileSize > 0.0f) || !std::isfinite(m_TileSize))
    {
        char message[160];
        std::snprintf(message, sizeof message, "MapManager on \"%s\": m_TileSize %g is not a positive size; using %g",
                      gameObject().name().c_str(), static_cast<double>(m_TileSize),
                      static_cast<double>(c_DefaultTileSize));
        Log::Error(message);
        m_TileSize = c_DefaultTileSize;
    }
}

int MapManager::CellIndex(float _Coordinate) const
{
    const float cell = _Coordinate / m_TileSize;
    if (std::isnan(cell))
        return 0;
    return Mathf::RoundToInt(Mathf::Clamp(cell, -c_MaxCellIndex, c_MaxCellIndex));
}

int MapManager::CellKey(int _CellX, int _CellZ)
{
    // 32-bit wrap-around, done unsigned so that it is defined.
    const uint32_t key = static_cast<uint32_t>(_CellX) * static_cast<uint32_t>(c_MapComputationFactor) +
                         static_cast<uint32_t>(_CellZ);
    return static_cast<int>(key);
}

int MapManager::RegisterEntity(GameObject& _Entity, Vector3 _Position, int& _FirstKey)
{
    if (!m_IsInitialized)
        Init();
    _FirstKey = InitEntity(_Position, _Entity);
    return static_cast<int>(m_Entities.size()) - 1;
}

int MapManager::InitEntity(Vector3 _Position, GameObject& _Entity)
{
    m_Entities.emplace_back(_Entity);
    const int index = static_cast<int>(m_Entities.size()) - 1;
    const int cellX = CellIndex(_Position.x), cellZ = CellIndex(_Position.z);
    GrowFiledBox(cellX, cellZ);
    const int key = CellKey(cellX, cellZ);
    AddNewKey(key, index);
    return key;
}

int MapManager::UpdateEntity(int _LastKey, Vector3 _Position, int _EntityIndex)
{
    if (_EntityIndex < 0 || _EntityIndex >= static_cast<int>(m_Entities.size()))
    {
        Log::Error("MapManager.UpdateEntity: no entity " + std::to_string(_EntityIndex) + " (" +
                   std::to_string(m_Entities.size()) + " registered); it must register first");
        return _LastKey;
    }
    const int cellX = CellIndex(_Position.x), cellZ = CellIndex(_Position.z);
    GrowFiledBox(cellX, cellZ);
    const int key = CellKey(cellX, cellZ);
    RemoveOldKey(_LastKey, _EntityIndex);
    AddNewKey(key, _EntityIndex);
    return key;
}

void MapManager::PrepareCells(Vector3 _Center, float _Radius)
{
    if (!m_IsInitialized)
        Init();
    if (!(_Radius >= 0.0f) || !std::isfinite(_Radius))
    {
        char message[160];
        std::snprintf(message, sizeof message, "MapManager.PrepareCells on \"%s\": radius %g is not a size; no cells made",
                      gameObject().name().c_str(), static_cast<double>(_Radius));
        Log::Error(message);
        return;
    }
    const float reach = _Radius + m_TileSize;
    const int xFrom = CellIndex(_Center.x - reach), xTo = CellIndex(_Center.x + reach);
    const int zFrom = CellIndex(_Center.z - reach), zTo = CellIndex(_Center.z + reach);
    m_Datas.reserve(m_Datas.size() + static_cast<size_t>(xTo - xFrom + 1) * static_cast<size_t>(zTo - zFrom + 1));
    for (int x = xFrom; x <= xTo; ++x)
        for (int z = zFrom; z <= zTo; ++z)
        {
            std::vector<int>& cell = m_Datas[CellKey(x, z)];
            cell.reserve(std::max(cell.size(), static_cast<size_t>(c_PreparedCellRoom)));
        }
}

void MapManager::UnregisterEntity(int _LastKey, int _EntityIndex)
{
    if (_EntityIndex < 0 || _EntityIndex >= static_cast<int>(m_Entities.size()))
    {
        Log::Error("MapManager.UnregisterEntity: no entity " + std::to_string(_EntityIndex) + " (" +
                   std::to_string(m_Entities.size()) + " registered)");
        return;
    }
    RemoveOldKey(_LastKey, _EntityIndex);
    m_Entities[static_cast<size_t>(_EntityIndex)].Reset();
}

void MapManager::Clear()
{
    m_Entities.clear();
    m_Datas.clear();
    m_FiledBox = {};
}

void MapManager::AddNewKey(int _NewKey, int _EntityIndex)
{
    // An emptied cell keeps its list's storage, so filing into it again does not allocate.
    m_Datas[_NewKey].push_back(_EntityIndex);
}

void MapManager::RemoveOldKey(int _OldKey, int _EntityIndex)
{
    const auto it = m_Datas.find(_OldKey);
    if (it == m_Datas.end())
        return;
    // Only this entity's own index goes: a stale key must never unfile a neighbour.
    std::vector<int>& indices = it->second;
    const auto found = std::find(indices.begin(), indices.end(), _EntityIndex);
    if (found != indices.end())
        indices.erase(found);
}

void MapManager::GrowFiledBox(int _CellX, int _CellZ)
{
    const int x = _CellX, z = _CellZ;
    if (m_FiledBox.maxX < m_FiledBox.minX)
    {
        m_FiledBox = {x, x, z, z};
        return;
    }
    m_FiledBox.minX = std::min(m_FiledBox.minX, x);
    m_FiledBox.maxX = std::max(m_FiledBox.maxX, x);
    m_FiledBox.minZ = std::min(m_FiledBox.minZ, z);
    m_FiledBox.maxZ = std::max(m_FiledBox.maxZ, z);
}

int MapManager::GetPassCount(float _SqrRadius) const
{
    // Enough rings of cells to cover the radius wherever the point sits in its own cell.
    const float cells = std::min(std::sqrt(_SqrRadius) / m_TileSize, c_MaxCellIndex);
    return std::max(1, Mathf::CeilToInt(cells));
}

const std::vector<int>* MapManager::CellEntities(int _Key) const
{
    const auto it = m_Datas.find(_Key);
    return it == m_Datas.end() || it->second.empty() ? nullptr : &it->second;
}

template <class FoundFn>
void MapManager::Walk(Vector3 _Position, float _SqrRadius, int _Layer, FoundFn&& _Found) const
{
    // Nothing lies strictly within a radius of zero (or a broken one).
    if (!m_IsInitialized || !(_SqrRadius > 0.0f))
        return;
    const int n = GetPassCount(_SqrRadius);
    const int cx0 = CellIndex(_Position.x);
    const int cz0 = CellIndex(_Position.z);
    // Cells outside the box never held anything; clamping also keeps a huge radius cheap.
    const int xFrom = std::max(cx0 - n, m_FiledBox.minX), xTo = std::min(cx0 + n, m_FiledBox.maxX);
    const int zFrom = std::max(cz0 - n, m_FiledBox.minZ), zTo = std::min(cz0 + n, m_FiledBox.maxZ);
    const float halfCell = m_TileSize * c_HalfCellMargin;

    for (int cellX = xFrom; cellX <= xTo; ++cellX)
    {
        const float gapX = std::max(0.0f, std::fabs(_Position.x - m_TileSize * static_cast<float>(cellX)) - halfCell);
        const float sqrGapX = gapX * gapX;
        if (sqrGapX > _SqrRadius)
            continue;
        for (int cellZ = zFrom; cellZ <= zTo; ++cellZ)
        {
            // Skip the cell when its square lies farther than the radius in the ground plane: no
            // entity filed there can be within it, whatever its height.
            const float gapZ =
                std::max(0.0f, std::fabs(_Position.z - m_TileSize * static_cast<float>(cellZ)) - halfCell);
            if (sqrGapX + gapZ * gapZ > _SqrRadius)
                continue;
            const auto it = m_Datas.find(CellKey(cellX, cellZ));
            if (it == m_Datas.end())
                continue;
            for (const int index : it->second)
            {
                GameObject* entity = m_Entities[static_cast<size_t>(index)].get();
                if (!entity)
                    continue;
                if (_Layer != -1 && entity->layer() != _Layer)
                    continue;
                if ((entity->transform().position() - _Position).sqrMagnitude() < _SqrRadius && _Found(*entity))
                    return;
            }
        }
    }
}

void MapManager::FindEntities(Vector3 _Position, float _SqrRadius, std::vector<GameObject*>& _Results,
                              int _Layer) const
{
    _Results.clear();
    Walk(_Position, _SqrRadius, _Layer, [&](GameObject& _Entity) {
        _Results.push_back(&_Entity);
        return false;
    });
}

bool MapManager::IsEntityPresent(Vector3 _Position, float _SqrRadius, int _Layer) const
{
    bool found = false;
    Walk(_Position, _SqrRadius, _Layer, [&](GameObject&) {
        found = true;
        return true;
    });
    return found;
}
} // namespace BrindlePackages::Tech

void BrindlePackages::Tech::MapManager::OnDrawGizmos()
{
    if (!DebugSwitches::entityMap)
        return;
    Gizmos::color = Color(1.0f, 0.3f, 0.9f, 1.0f);
    for (const auto& [key, indices] : m_Datas)
    {
        if (indices.empty())
            continue;
        // Keys are cellX * factor + cellZ; recover the pair with the rounding the key used.
        const int cellZ = ((key % c_MapComputationFactor) + c_MapComputationFactor + c_MapComputationFactor / 2) %
                              c_MapComputationFactor -
                          c_MapComputationFactor / 2;
        const int cellX = (key - cellZ) / c_MapComputationFactor;
        const Vector3 center{static_cast<float>(cellX) * m_TileSize, 0.05f, static_cast<float>(cellZ) * m_TileSize};
        Gizmos::DrawWireCube(center, {m_TileSize, 0.0f, m_TileSize});
    }
}
