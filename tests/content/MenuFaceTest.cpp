#include "GameSceneFixture.h"

#include "camera/MainCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "titan/Titan.h"

#include <string>

// The main menu shows the titan's face under the title, whichever level (and so whichever place of
// the user's character) the rotation brings: both eyes on the screen, below the title's box, and above
// the user's character.
TEST_F(GameSceneFixture, TheMenuShowsTheTitansEyesBelowTheTitleOnEveryLevel)
{
    Screen::SetSize(540, 960);
    const char* const levels[] = {"Round", "Square", "Cross", "Ring", "Colossal", "Islands"};
    for (int rotation = 0; rotation < 6; ++rotation)
    {
        SCOPED_TRACE(levels[rotation]);
        Store::DeleteAll();
        Store::SetInt("LevelRotation", rotation);
        LoadGame();
        ASSERT_EQ(match().levelObject()->name(), levels[rotation]);
        driver.Step(2);
        ASSERT_EQ(phase(), GamePhase::MAIN_MENU);
        const Camera* camera = MainCamera::Instance()->m_Camera.get();
        const Titan* titan = driver.world().FindObjectOfType<Titan>();
        const GameObject* title = driver.world().Find("Title");
        ASSERT_TRUE(camera && titan && title);
        const RectTransform* box = title->GetComponent<RectTransform>();
        ASSERT_NE(box, nullptr);
        const Rect titleRect = box->GetScreenRect();
        const Vector3 user = camera->WorldToScreenPoint(match().GetPlayer()->transform().position());
        for (const GameObject* eye : {titan->m_RightEye.get(), titan->m_LeftEye.get()})
        {
            const Vector3 seen = camera->WorldToScreenPoint(eye->transform().position());
            EXPECT_GT(seen.z, 0.0f) << "in front of the camera";
            EXPECT_GT(seen.x, 0.0f);
            EXPECT_LT(seen.x, 540.0f);
            EXPECT_LT(seen.y, titleRect.y) << "below the title's box";
            EXPECT_GT(seen.y, user.y) << "above the user's character";
        }
    }
}
