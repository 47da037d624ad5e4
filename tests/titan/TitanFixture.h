/*
 * Supplies the scene in which the titan tests run. The template functions return recipes: their
 * lambdas build an object only when a world instantiates or spawns them, so a recipe can be stored
 * in a titan's or match's settings beforehand. TitanFixture adds a match with countable rocks and
 * a BuildTitan that wires a whole titan by hand and keeps it in the titan pointer. Count,
 * CountNamed and First then read back from the world what the titan has brought into play.
 */
#pragma once
// A match on the 80 x 80 test floor (tests/gamemanager) with a stand-in titan: two three-bone arms with
// FABRIK solvers, trigger-bearing forearm and upper-arm objects, blend-shape meshes for the face and
// hands, an animator whose states are named after the titan's triggers, and small smash, swipe, rock
// and meteor templates. The match's rocks are inert markers, so a test can count them.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "tests/match/MatchManagerFixture.h"
#include "titan/Meteor.h"
#include "titan/Rock.h"
#include "titan/Smash.h"
#include "titan/Swipe.h"
#include "titan/Titan.h"

#include <memory>
#include <string>
#include <vector>

// What the match's CreateRock drops in these tests: it stays where it lands and does nothing.
class RockStub : public Behaviour
{
};

// Templates that only mark where they were spawned.
inline Template MarkerTemplate(const std::string& _Name)
{
    // The name is captured by value because the lambda runs long after the argument has gone. A
    // test can find the copies again with CountNamed.
    return Template(_Name, [_Name](World& _World) -> GameObject& { return _World.CreateGameObject(_Name); });
}

inline Template RockStubTemplate()
{
    // The component matters more than the name here: Count<RockStub> finds the rocks by it.
    return Template("RockStub", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("RockStub");
        go.AddComponent<RockStub>();
        return go;
    });
}

// A smash object whose obstacle sits on a child.
inline Template SmashTemplate(float _RaiseDuration = 1.0f, float _SmashDuration = 0.5f)
{
    // Both durations are copied into the lambda, so every smash made from one template has the
    // same timing.
    return Template("Smash", [=](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("Smash");
        GameObject& obstacle = _World.CreateGameObject("Obstacle", &go.transform());
        Smash& smash = go.AddComponent<Smash>();
        smash.m_Obstacle = &obstacle.AddComponent<NavMeshObstacle>();
        smash.m_RaiseDuration = _RaiseDuration;
        smash.m_SmashDuration = _SmashDuration;
        // A straight line from (0, 0) to (1, 1) returns its input, so half of the time gives half
        // of the movement.
        smash.m_RaiseCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        smash.m_SmashCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        smash.m_HandTargetOffset = 2.0f;
        smash.m_HitEffect = MarkerTemplate("SmashHit");
        smash.m_WarningGOPrefab = MarkerTemplate("SmashWarning");
        return go;
    });
}

inline Template SwipeTemplate()
{
    // The object has no parent of its own; the caller names the hand when making the copy. Each
    // call returns a new Template, and the pool test relies on these being treated as the same
    // one.
    return Template("Swipe", [](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("Swipe");
        Swipe& swipe = go.AddComponent<Swipe>();
        swipe.m_SwipeDuration = 1.0f; // not what decides the sweep's length
        return go;
    });
}

// T must have the obstacle, speed, rotation speed, shadow and hit effect members set below; the
// compiler checks this where the template is used.
template <class T>
Template FallingTemplate(const std::string& _Name, float _Speed)
{
    return Template(_Name, [=](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject(_Name);
        GameObject& obstacle = _World.CreateGameObject("Obstacle", &go.transform());
        // The shadow is a root object, unlike the obstacle, so the falling object does not carry
        // it along.
        GameObject& shadow = _World.CreateGameObject("Shadow");
        T& falling = go.AddComponent<T>();
        falling.m_Obstacle = &obstacle.AddComponent<NavMeshObstacle>();
        falling.m_Speed = _Speed;
        falling.m_RotSpeed = 90.0f;
        falling.m_Shadow = &shadow;
        // The marker's name is derived from the object's: "Rock" leaves "RockHit" behind.
        falling.m_HitEffect = MarkerTemplate(_Name + "Hit");
        return go;
    });
}

// A mesh of one triangle with _Shapes blend shapes.
inline MeshPtr BlendMesh(const std::string& _Name, int _Shapes)
{
    auto mesh = Mesh::Create(_Name);
    mesh->SetVertices({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    mesh->SetTriangles({0, 1, 2});
    // A frame needs one offset for each vertex, hence three. With _Shapes = 2 the mesh gets Shape0
    // and Shape1, and tests read their weights by the indices 0 and 1.
    for (int i = 0; i < _Shapes; ++i)
        mesh->AddBlendShapeFrame("Shape" + std::to_string(i), {{0.0f, 0.1f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.1f, 0.0f}});
    return mesh;
}

inline const std::vector<std::string>& TitanTriggers()
{
    // Built on the first call and shared from then on, so the returned reference stays valid for
    // the whole run.
    static const std::vector<std::string> triggers = {"SwipeL", "SwipeR", "SwipeRiseL", "SwipeRiseR", "Smash",
                                                      "EndPattern"};
    return triggers;
}

class TitanFixture : public MatchManagerFixture
{
protected:
    // The titan built last. It does not follow the object's lifetime: a test that destroys the
    // titan must build another or stop using this pointer.
    Titan* titan = nullptr;

    void BuildMatchWithRocks()
    {
        MatchSetup setup;
        setup.bots = 1;
        // The stub is the only rock in the list, so Count<RockStub> sees whatever rock the match
        // drops.
        setup.rocks = {RockStubTemplate()};
        BuildMatch(setup);
    }

    // The titan at the floor's +z edge, facing -z like the game's, or wherever a test puts it.
    Titan& BuildTitan(TitanType _Type, Vector3 _Position = {0.0f, 0.0f, 30.0f}, float _Yaw = 180.0f)
    {
        // The titan component is added long before its arms exist, so the build stays open until
        // the last reference has been set.
        world().BeginBuild();
        GameObject& root = world().CreateGameObject("Titan");
        root.transform().SetPosition(_Position);
        root.transform().SetEulerAngles({0.0f, _Yaw, 0.0f});
        Titan& t = root.AddComponent<Titan>();
        t.m_TitanType = _Type;
        t.m_SmashPrefab = SmashTemplate();
        t.m_SwipePrefab = SwipeTemplate();
        t.m_CrashPointYOffset = 1.0f;
        // Short rise and sit times keep the colossal pattern quick; tests read these fields back
        // instead of repeating the numbers.
        t.m_RiseTime = 0.5f;
        t.m_SitTime = 0.5f;
        t.m_PoleXOffsets = {2.0f, 5.0f};
        // The mouth and teeth values differ, so a test notices if one is applied to the other.
        t.m_MouthAngryValue = 80.0f;
        t.m_UpTeethAngyValue = 60.0f;
        t.m_ExpressionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

        auto controller = std::make_shared<AnimatorController>("TitanController");
        AnimationClip idle;
        // An empty sample function moves no bone, so the clips change the animator's state and
        // leave the rig's pose alone.
        idle.sample = [](float, AnimationPose&) {};
        controller->AddState("Idle", idle);
        // State and trigger share one name, so the state a test finds the animator in tells which
        // trigger was fired.
        for (const std::string& trigger : TitanTriggers())
        {
            AnimationClip clip;
            clip.loop = false;
            clip.sample = [](float, AnimationPose&) {};
            controller->AddState(trigger, clip);
            controller->AddTrigger(trigger, trigger);
        }
        controller->SetDefaultState("Idle");
        t.m_Animator = &root.AddComponent<Animator>();
        t.m_Animator->SetController(controller);

        // Makes a child with its own blend-shape mesh and returns the renderer, which belongs to
        // the world and goes with its object.
        const auto skinned = [&](const std::string& _Name, int _Shapes) {
            GameObject& go = world().CreateGameObject(_Name, &root.transform());
            SkinnedMeshRenderer& renderer = go.AddComponent<SkinnedMeshRenderer>();
            renderer.SetSharedMesh(BlendMesh(_Name, _Shapes));
            return &renderer;
        };
        // The hands need two shapes because tests check that one closes while the other stays at
        // zero.
        t.m_HandsBlendShape = skinned("Hands", 2);
        t.m_Mouth = skinned("Mouth", 1);
        t.m_Teeth = skinned("Teeth", 1);
        t.m_RightEye = &world().CreateGameObject("RightEye", &root.transform());
        t.m_LeftEye = &world().CreateGameObject("LeftEye", &root.transform());
        t.m_RightEye->transform().SetLocalPosition({1.0f, 20.0f, 0.0f});
        t.m_LeftEye->transform().SetLocalPosition({-1.0f, 20.0f, 0.0f});
        t.LookTarget = &world().CreateGameObject("LookTarget", &root.transform()).transform();

        // Each arm: shoulder (upper arm) -> elbow (forearm) -> hand, hanging from the titan's side.
        for (const bool right : {true, false})
        {
            // Mirrors the arm in the titan's own space, where +x is its right. At the default yaw
            // of 180 degrees the right shoulder, locally at x = 8, therefore stands at x = -8 in
            // the world.
            const float side = right ? 1.0f : -1.0f;
            Transform& shoulder = world().CreateGameObject(right ? "RightBiceps" : "LeftBiceps", &root.transform()).transform();
            shoulder.SetLocalPosition({side * 8.0f, 15.0f, 0.0f});
            Transform& elbow = world().CreateGameObject(right ? "RightArm" : "LeftArm", &shoulder).transform();
            // Two bones of length 6 give a reach of 12. From a shoulder at height 15 the hand
            // hangs at 15 - 6 - 6 = 3, the height of the base point below.
            elbow.SetLocalPosition({0.0f, -6.0f, 0.0f});
            Transform& hand = world().CreateGameObject(right ? "RightHand" : "LeftHand", &elbow).transform();
            hand.SetLocalPosition({0.0f, -6.0f, 0.0f});
            // Both arm parts start out deadly. A sweep changes this tag to "Arm" and its end must
            // restore it; the hand gets no tag here.
            shoulder.gameObject().SetTag("Death");
            elbow.gameObject().SetTag("Death");

            // Target and pole hang from the root and not from the arm, so that bending the arm
            // does not move the goal it is reaching for.
            Transform& target = world().CreateGameObject(right ? "RightHandTarget" : "LeftHandTarget", &root.transform()).transform();
            Transform& pole = world().CreateGameObject(right ? "RightPole" : "LeftPole", &root.transform()).transform();
            pole.SetLocalPosition({side * 2.0f, 10.0f, -10.0f});
            FabrikSolver& solver = hand.gameObject().AddComponent<FabrikSolver>();
            // The chain runs from shoulder to hand, and the solver sits on the hand at its tip.
            solver.SetChain({&shoulder, &elbow, &hand});
            solver.m_Target = &target;
            solver.m_Pole = &pole;
            // With the solver off, the arm keeps the hanging pose built above until something
            // switches it on.
            solver.SetEnabled(false);

            Transform& base = world().CreateGameObject(right ? "BaseRight" : "BaseLeft", &root.transform()).transform();
            base.SetLocalPosition({side * 8.0f, 3.0f, -2.0f});
            Transform& up = world().CreateGameObject(right ? "UpRight" : "UpLeft", &root.transform()).transform();
            up.SetLocalPosition({side * 8.0f, 25.0f, 2.0f});
            if (right)
            {
                t.m_RightBiceps = &shoulder.gameObject();
                t.m_RightArm = &elbow.gameObject();
                // The titan's hand field holds the solver, whose transform is the hand's. That is
                // why tests compare a sweep's parent with the solver's transform.
                t.m_RightHand = &solver;
                t.m_RightHandTarget = &target;
                t.m_BaseRightArmAttraction = &base;
                t.m_RightArmAttractionUp = &up;
            }
            else
            {
                t.m_LeftBiceps = &shoulder.gameObject();
                t.m_LeftArm = &elbow.gameObject();
                t.m_LeftHand = &solver;
                t.m_LeftHandTarget = &target;
                t.m_BaseLeftArmAttraction = &base;
                t.m_LeftArmAttractionUp = &up;
            }
        }
        world().EndBuild();
        // Replaces the pointer without destroying an earlier titan. A test that builds several
        // must remove each one itself, or two would act in the same match.
        titan = &t;
        return t;
    }

    // Derived types count too: a HeldSwipe in TitanTest is found as a Swipe.
    template <class T>
    int Count()
    {
        std::vector<T*> found;
        world().FindObjectsOfType(found);
        return static_cast<int>(found.size());
    }
    int CountNamed(const std::string& _Name)
    {
        // Looks at root objects only, so a child such as a smash's "Obstacle" is not counted.
        int n = 0;
        // Copies in play: a pooled copy waits switched off.
        for (GameObject* root : world().RootObjects())
            if (root && root->IsAlive() && root->activeSelf() && root->name() == _Name)
                ++n;
        return n;
    }
    // Returns null when there is none, so tests also use it to ask whether an attack is in play.
    template <class T>
    T* First()
    {
        return world().FindObjectOfType<T>();
    }
    float Now() const { return Time::time(); }
};
