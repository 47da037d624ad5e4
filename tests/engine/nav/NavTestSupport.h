/*
 * Builds the ground and the probes that navigation tests share. The floor helpers append triangles
 * to a bake input; the fixture bakes one such floor before each test, into a system living in the
 * driver's world. Tests then place obstacles through the fixture and ask whether a point still
 * lies on the mesh, while the free functions check logged errors and compare vectors axis by axis.
 */
#pragma once
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Floors for the bakes, wound clockwise seen from above as the engine's meshes are.
inline void AddSquareFloor(NavMeshBuildInput& _Input, Vector3 _Center, float _HalfSize)
{
    const std::vector<Vector3> vertices = {
        _Center + Vector3{-_HalfSize, 0.0f, -_HalfSize}, _Center + Vector3{-_HalfSize, 0.0f, _HalfSize},
        _Center + Vector3{_HalfSize, 0.0f, _HalfSize}, _Center + Vector3{_HalfSize, 0.0f, -_HalfSize}};
    // Both triangles run the same way round, 0-1-2 and 0-2-3, and share the diagonal from corner 0
    // to corner 2.
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    _Input.AddTriangles(vertices, indices);
}

inline void AddDiscFloor(NavMeshBuildInput& _Input, Vector3 _Center, float _Radius, int _Segments)
{
    std::vector<Vector3> vertices = {_Center};
    std::vector<int> indices;
    for (int i = 0; i < _Segments; ++i)
    {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(_Segments);
        vertices.push_back(_Center + Vector3{std::cos(a) * _Radius, 0.0f, std::sin(a) * _Radius});
        // The modulo closes the fan: with 8 segments, i = 7 gives 1 + 8 % 8 = 1, the first rim
        // vertex. Index 0 is the centre, hence the offset of one.
        const int next = 1 + (i + 1) % _Segments;
        // The later rim vertex comes before the earlier one because the angle grows from x towards
        // z; this order matches the square floor's winding.
        indices.insert(indices.end(), {0, next, 1 + i});
    }
    _Input.AddTriangles(vertices, indices);
}

// A world with a navigation system and a 20 x 20 floor around the origin (mesh edge 0.5 inside).
class NavFixture : public ::testing::Test
{
protected:
    static constexpr float c_Half = 10.0f;
    static constexpr float c_MeshHalf = c_Half - 0.5f; // the floor less the agent radius

    void SetUp() override
    {
        NavMeshBuildInput input;
        AddSquareFloor(input, Vector3::zero(), c_Half);
        // A fatal failure here keeps the test body from running on an unbaked mesh.
        ASSERT_TRUE(nav.Bake(input));
    }

    NavMeshObstacle& AddObstacle(Vector3 _Position, Vector3 _Size, float _Yaw = 0.0f, bool _Carving = true)
    {
        GameObject& go = driver.world().CreateGameObject("obstacle");
        go.transform().SetPosition(_Position);
        go.transform().SetEulerAngles({0.0f, _Yaw, 0.0f});
        NavMeshObstacle& obstacle = go.AddComponent<NavMeshObstacle>();
        obstacle.SetSize(_Size);
        obstacle.SetCarving(_Carving);
        return obstacle;
    }

    bool OnMesh(Vector3 _Point) const
    {
        NavMeshHit hit;
        // The small search distance makes this a test of the point itself, not of the nearest mesh
        // further off.
        return NavMesh::SamplePosition(_Point, hit, 0.05f);
    }

    HeadlessDriver driver;
    // Must stay below the driver: members are initialised in declaration order, and this one calls
    // into it.
    NavMeshSystem& nav = driver.world().AddSystem<NavMeshSystem>();
};

// True when some logged error contains the fragment.
inline bool LoggedError(const LogCapture& _Log, const std::string& _Fragment)
{
    for (const LogEntry& entry : _Log.Entries())
        if (entry.level == LogLevel::Error && entry.message.find(_Fragment) != std::string::npos)
            return true;
    return false;
}

inline void ExpectNear(Vector3 _Actual, Vector3 _Expected, float _Tolerance)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance) << "actual " << _Actual << ", expected " << _Expected;
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance) << "actual " << _Actual << ", expected " << _Expected;
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance) << "actual " << _Actual << ", expected " << _Expected;
}
