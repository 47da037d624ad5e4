/*
 * Sets up the world that character model tests share and hands them spawned models and their
 * render components. The physics system is added while the fixture's members are initialised, so
 * driver has to stay declared before physics.
 */
#pragma once
#include "characters/CharacterModel.h"
#include "content/CharacterModelTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

// A headless world with physics at 60 frames a second, where tests spawn character models from the
// real template.
class ModelTest : public ::testing::Test
{
protected:
    static constexpr float c_Frame = 1.0f / 60.0f;

    HeadlessDriver driver{7, c_Frame};
    PhysicsWorld& physics = driver.world().AddSystem<PhysicsWorld>();

    static const Template& ModelTemplate()
    {
        // Built on the first call and reused by later tests in the same process.
        static const Template model = CharacterModelTemplate();
        return model;
    }

    CharacterModel& Spawn(Vector3 _Position = Vector3::zero())
    {
        // The component is dereferenced unchecked, so the template must carry a CharacterModel on
        // its root object.
        GameObject* go = driver.world().Instantiate(ModelTemplate(), _Position, Quaternion::identity());
        return *go->GetComponent<CharacterModel>();
    }

    static Renderer& RendererOf(const Ref<GameObject>& _Object) { return *_Object->GetComponent<Renderer>(); }
    static MeshFilter& FilterOf(const Ref<GameObject>& _Object) { return *_Object->GetComponent<MeshFilter>(); }
};
