#include "tests/content/GameSceneFixture.h"

#include "camera/MainCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "ui/CurrencyBlaster.h"

#include <vector>

namespace
{
void CollectLayers(const Transform& _Root, std::vector<int>& _Layers)
{
    _Layers.push_back(_Root.gameObject().layer());
    for (int i = 0; i < _Root.childCount(); ++i)
        CollectLayers(*_Root.GetChild(i), _Layers);
}
} // namespace

// The victory coins fly over the end screen's veil: every piece of a coin is drawn by a camera on the
// main camera's spot that draws after the interface, and by no camera that draws before it.
TEST_F(GameSceneFixture, TheRewardCoinsAreDrawnOverTheInterface)
{
    LoadGame();
    driver.Step();
    MainCamera& rig = *MainCamera::Instance();
    Camera& main = *rig.m_Camera;
    std::vector<Camera*> cameras;
    driver.world().FindObjectsOfType(cameras);
    // The titan's face inset draws over the interface too; the coins' camera is the one for their layer.
    const int rewardLayer = LayerMask::NameToLayer("Reward");
    Camera* over = nullptr;
    for (Camera* camera : cameras)
        if (camera->drawsOverInterface() && camera->DrawsLayer(rewardLayer))
            over = camera;
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(main.drawsOverInterface());
    EXPECT_EQ(over->clearFlags(), CameraClearFlags::Depth) << "over the interface, not over a cleared screen";
    EXPECT_FLOAT_EQ(over->fieldOfView(), main.fieldOfView());

    rig.PlayEndBlaster({});
    driver.Step();
    const Transform& blaster = rig.m_EndCurrencyBlaster->transform();
    ASSERT_GT(blaster.childCount(), 0);
    std::vector<int> layers;
    for (int i = 0; i < blaster.childCount(); ++i)
        CollectLayers(*blaster.GetChild(i), layers);
    for (const int layer : layers)
    {
        EXPECT_TRUE(over->DrawsLayer(layer)) << layer;
        for (const Camera* camera : cameras)
        {
            const bool under = !camera->drawsOverInterface() && camera->DrawsLayer(layer);
            EXPECT_FALSE(under) << camera->gameObject().name() << " would draw it under the veil";
        }
    }
    EXPECT_LT((over->transform().position() - main.transform().position()).magnitude(), 1e-4f);
}
