#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes down every contact callback its object receives.
class ContactRecorder : public Behaviour
{
public:
    struct Entry
    {
        bool trigger = false;
        std::string other; // the other collider's object
        Collider* otherCollider = nullptr;
        Rigidbody* otherBody = nullptr;
        Vector3 normal; // first contact's normal
        size_t contacts = 0;
        Vector3 relativeVelocity;
        Vector3 impulse;
    };
    std::vector<Entry> entries;
    // Appended to for every callback of every recorder, to check the order across objects.
    std::vector<std::string>* log = nullptr;

    int Count(bool _Trigger) const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.trigger == _Trigger ? 1 : 0;
        return n;
    }

protected:
    void OnTriggerEnter(Collider& _Other) override
    {
        entries.push_back({true, _Other.gameObject().name(), &_Other, _Other.attachedRigidbody()});
        if (log)
            log->push_back(gameObject().name() + "<" + _Other.gameObject().name());
    }
    void OnCollisionEnter(const Collision& _Collision) override
    {
        Entry e{false, _Collision.gameObject->name(), _Collision.collider, _Collision.rigidbody};
        e.contacts = _Collision.contacts.size();
        if (!_Collision.contacts.empty())
            e.normal = _Collision.contacts.front().normal;
        e.relativeVelocity = _Collision.relativeVelocity;
        e.impulse = _Collision.impulse;
        entries.push_back(e);
        if (log)
            log->push_back(gameObject().name() + "<" + _Collision.gameObject->name());
    }
};

// A headless world with a PhysicsWorld and one fixed step per frame, plus builders for small scenes.
class PhysicsTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{1, 0.02f};
    PhysicsWorld& physics = driver.world().AddSystem<PhysicsWorld>();

    World& world() { return driver.world(); }

    GameObject& Object(const std::string& _Name, Vector3 _Position, int _Layer = 0, Transform* _Parent = nullptr)
    {
        GameObject& go = world().CreateGameObject(_Name, _Parent);
        go.transform().SetPosition(_Position);
        go.SetLayer(_Layer);
        return go;
    }

    BoxCollider& StaticBox(const std::string& _Name, Vector3 _Position, Vector3 _Size, int _Layer = 0)
    {
        BoxCollider& box = Object(_Name, _Position, _Layer).AddComponent<BoxCollider>();
        box.SetSize(_Size);
        return box;
    }

    // A floor whose top face is at y = 0.
    BoxCollider& Floor(int _Layer = 0) { return StaticBox("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}, _Layer); }

    Rigidbody& Ball(const std::string& _Name, Vector3 _Position, float _Radius = 0.5f, int _Layer = 0)
    {
        GameObject& go = Object(_Name, _Position, _Layer);
        go.AddComponent<SphereCollider>().SetRadius(_Radius);
        return go.AddComponent<Rigidbody>();
    }

    // A body that floats: no gravity, no drag, so velocities change only by what a test applies.
    Rigidbody& FloatingBall(const std::string& _Name, Vector3 _Position, float _Mass)
    {
        Rigidbody& body = Ball(_Name, _Position);
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        body.SetMass(_Mass);
        return body;
    }

    ContactRecorder& Record(Component& _On, std::vector<std::string>* _Log = nullptr)
    {
        ContactRecorder& recorder = _On.gameObject().AddComponent<ContactRecorder>();
        recorder.log = _Log;
        return recorder;
    }

    void Step(int _Frames = 1) { driver.Step(_Frames); }
};
