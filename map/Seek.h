#pragma once
#include "engine/core/Ref.h"
#include "map/MapManager.h"
#include "map/Service.h"

#include <vector>

class GameObject;

// Looks the entity map up, at most every c_CheckRate seconds while playing, for the nearest object of
// one physics layer around its owner, optionally inside a view cone, and hands it to OnObjectFound.
// The search knows no line of sight.
class Seek : public Service
{
public:
    static constexpr float c_CheckRate = 0.1f;

    // Editor values, read on creation.
    float m_Radius = 0.0f;
    bool m_HasAngle = false;
    float m_Angle = 0.0f; // half-angle of the view cone, degrees

    // The first search comes c_CheckRate after play starts.
    void Play() override;

    int layer() const { return m_Layer; }

protected:
    void Awake() override;
    void PlayLoop() override;
    // Called once per search with the nearest object; ties go to the one the map returns first.
    virtual void OnObjectFound(GameObject& /*_Object*/) {}
    // Sets m_Layer to the named physics layer; a missing layer is logged and leaves it as it was.
    void SetLayer(const char* _LayerName);
    void OnDrawGizmos() override;

    int m_Layer = 0;

private:
    Ref<BrindlePackages::Tech::MapManager> m_MapManager;
    float m_SeekTime = 0.0f;
    std::vector<GameObject*> m_SearchBuffer;
    float m_SqrRadius = 0.0f;
};
