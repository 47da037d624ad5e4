#pragma once
// Copies of templates kept for reuse. Effects, markers and coins come and go many times a match, and
// building a copy anew costs dozens of heap allocations. A copy handed back is switched off and waits,
// in its place in the world, for the next Take of its template; switched on again, its components start
// over as a new copy would: OnEnable at once, Start at the next frame.
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <vector>

class GameObject;
class Transform;
class World;

class TemplatePool
{
public:
    // A waiting copy switched on at the pose, under _Parent; a new copy when none waits.
    GameObject* Take(World& _World, const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                     Transform* _Parent);
    GameObject* Take(World& _World, const Template& _Template, Transform* _Parent);
    // Builds waiting copies until _Count copies exist (waiting or in play), so that play takes them
    // without building; under _Parent when they will be taken there (interface pieces under their canvas).
    void Prepare(World& _World, const Template& _Template, int _Count, Transform* _Parent = nullptr);
    // Switches a copy from Take off and keeps it; answers false for any other object, which it leaves alone.
    bool Give(GameObject& _Copy);
    int waiting(const Template& _Template) const;
    // Copies taken and not given back, still alive: what a cap on live effects counts.
    int inPlay(const Template& _Template) const;
    // Forgets every copy (the scene's objects are being destroyed).
    void Clear() { m_Shelves.clear(); }

private:
    struct Shelf
    {
        Template kind;
        std::vector<Ref<GameObject>> waiting;
        std::vector<Ref<GameObject>> made; // every copy built, the destroyed ones dropped at the next build
        // The local pose a new copy has under its parent, given back to a copy taken without a pose.
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
        bool hasLocalPose = false;
    };
    Shelf& ShelfOf(const Template& _Template);
    const Shelf* Find(const Template& _Template) const;
    GameObject* TakeWaiting(Shelf& _Shelf);
    GameObject* Build(World& _World, const Template& _Template, Transform* _Parent, int _Shelf,
                      const Vector3* _Position, const Quaternion* _Rotation);

    std::vector<Shelf> m_Shelves;
};
