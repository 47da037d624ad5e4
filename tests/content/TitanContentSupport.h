#pragma once
#include "content/TitanTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "tests/support/LogLines.h"
#include "titan/Swipe.h"
#include "titan/Titan.h"

#include <gtest/gtest.h>

#include <string>

// Every error but the titan's note that a bare test scene has no match manager to attack for.
inline void ExpectNoErrorsButTheMissingManager(const LogCapture& _Log)
{
    for (const LogEntry& entry : _Log.Entries())
        if (entry.level == LogLevel::Error && entry.message.find("no GameManager") == std::string::npos)
            ADD_FAILURE() << entry.message;
}

// A headless world holding a titan of one kind where the game puts it: past the arena's +z edge, facing -z.
class TitanContentTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{3, 1.0f / 60.0f};
    LogCapture log;

    Titan& Spawn(TitanType _Type)
    {
        const TitanPlacement place = TitanPlacementFor(_Type);
        GameObject* go = driver.world().Instantiate(TitanTemplate(_Type), place.position, place.rotation);
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<Titan>();
    }

    static CapsuleCollider& CapsuleOf(const Ref<GameObject>& _Object) { return *_Object->GetComponent<CapsuleCollider>(); }
};
