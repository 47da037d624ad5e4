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
    // A transform's pose under its parent.
    struct LocalPose
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    // A waiting copy switched on at the pose, under _Parent (one already waiting there first); a new copy
    // when none waits.
    GameObject* Take(World& _World, const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                     Transform* _Parent);
    GameObject* Take(World& _World, const Template& _Template, Transform* _Parent);
    // Builds waiting copies until _Count copies exist under _Parent (waiting or in play), so that play
    // takes them without building; under a parent when they will be taken there (interface pieces under
    // their canvas, coins under their blaster), as Take prefers a copy that waits where it is asked for.
    // Dormant copies are built switched off, so their components wake (Awake, then OnEnable) only when a
    // copy is first taken, as a new copy's would: for objects whose waking joins them to the match (blows
    // that register with the match manager, draw the game's random numbers). Every later copy of that
    // template is built the same way.
    void Prepare(World& _World, const Template& _Template, int _Count, Transform* _Parent = nullptr,
                 bool _Dormant = false);
    // Switches a copy from Take off and keeps it; answers false for any other object, which it leaves alone.
    bool Give(GameObject& _Copy);
    // Whether _Object is a copy from Take (in play or waiting).
    bool Holds(const GameObject& _Object) const;
    int waiting(const Template& _Template) const { return Count(_Template, Copies::Waiting); }
    // Copies taken and not given back, still alive: what a cap on live effects counts.
    int inPlay(const Template& _Template) const { return Count(_Template, Copies::InPlay); }
    // Forgets every copy (the scene's objects are being destroyed).
    void Clear() { m_Shelves.clear(); }

private:
    struct Shelf
    {
        Template kind;
        std::vector<Ref<GameObject>> waiting;
        std::vector<Ref<GameObject>> made; // every copy built, the destroyed ones dropped at the next build
        // How the template lays a new copy out: the root under its parent (known once a copy is built
        // without a pose) and every part below it, depth first. A copy taken again gets it back, so its
        // parts start where a new copy's would (an obstacle child is not left where the last life put it).
        LocalPose root;
        bool hasRootPose = false;
        std::vector<LocalPose> parts;
        bool dormant = false; // copies are built switched off and wake when first taken
    };
    enum class Copies
    {
        Waiting,
        InPlay,
    };
    // The live copies of _Template of that kind.
    int Count(const Template& _Template, Copies _Which) const;
    // The live copies of _Template under _Parent, waiting or in play.
    int CountUnder(const Template& _Template, const Transform* _Parent) const;
    GameObject* TakeCopy(World& _World, const Template& _Template, Transform* _Parent, const Vector3* _Position,
                         const Quaternion* _Rotation);
    Shelf& ShelfOf(const Template& _Template);
    const Shelf* Find(const Template& _Template) const;
    GameObject* TakeWaiting(Shelf& _Shelf, const Transform* _Parent);
    GameObject* Build(World& _World, const Template& _Template, Transform* _Parent, int _Shelf,
                      const Vector3* _Position, const Quaternion* _Rotation);
    // Under _Parent, laid out as the template builds it, ready for a pose and then switched on.
    static void Reuse(World& _World, const Shelf& _Shelf, GameObject& _Copy, Transform* _Parent);

    std::vector<Shelf> m_Shelves;
};
