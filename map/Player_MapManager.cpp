/*
 * Turns a left click into one search of the entity map and paints the result. Update casts a ray
 * from the pointer through the main camera, searches around the point hit and reddens each found
 * entity that has a Renderer.
 */
#include "map/Player_MapManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/overlay/GUI.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "map/MapManager.h"

#include <cstdio>

namespace BrindlePackages::Tech
{
void Player_MapManager::Update()
{
    if (!Input::GetMouseButtonDown(0))
        return;
    const Camera* camera = Camera::main();
    if (!camera)
    {
        Log::Error("Player_MapManager on \"" + gameObject().name() + "\": no main camera to cast the pointer's ray from");
        return;
    }
    MapManager* map = MapManager::Instance();
    if (!map)
    {
        Log::Error("Player_MapManager on \"" + gameObject().name() + "\": no MapManager in the scene to search");
        return;
    }
    const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, camera->farClipPlane()))
        return;
    // The map compares squared distances, so a radius of 2 goes in as 4, and an entity exactly 2
    // away is left out. The search clears the buffer first, so nothing from the previous click is
    // painted again.
    map->FindEntities(hit.point, m_Radius * m_Radius, m_SearchBuffer, -1);
    for (GameObject* entity : m_SearchBuffer)
        if (Renderer* renderer = entity->GetComponent<Renderer>())
            renderer->material()->SetColor(Color::red());
}

void Player_MapManager::OnDrawGizmos()
{
    char label[64];
    std::snprintf(label, sizeof label, "Left click: Select all entities within %gm", static_cast<double>(m_Radius));
    GUI::Label({10.0f, 10.0f, 400.0f, 24.0f}, label, GUIStyle{});
}
} // namespace BrindlePackages::Tech
