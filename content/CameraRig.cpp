#include "content/CameraRig.h"

#include "camera/MainCamera.h"
#include "content/ModelParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/PreparedCopies.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "ui/CurrencyBlaster.h"

namespace
{
// How far ahead of the camera each burst bursts: where the user's character stands in the match
// pose, and where the winner stands in the end pose.
constexpr float c_KillBlastDepth = 20.5f;
constexpr float c_EndBlastDepth = 9.0f;
// The victory burst opens above the winner's head, clear of the end screen's header below the winner.
constexpr float c_EndBlastHeight = 1.5f;
constexpr const char* c_RewardLayer = "Reward";

// A blaster with its coins ready under it, _Coins of them, so that a burst builds and moves none.
CurrencyBlaster& AddBlaster(World& _World, Transform& _Camera, const char* _Name, int _Coins, float _Depth,
                            float _Spread, float _Height = 0.0f)
{
    GameObject& go = _World.CreateGameObject(_Name, &_Camera);
    go.AddComponent<PreparedCopies>().m_Copies = {{CoinTemplate(), _Coins, true}};
    go.transform().SetLocalPosition({0.0f, _Height, _Depth});
    CurrencyBlaster& blaster = go.AddComponent<CurrencyBlaster>();
    blaster.m_CurrencyPrefab = CoinTemplate();
    blaster.m_BlastRadiusRange = {_Spread * 0.5f, _Spread};
    blaster.m_MovementDuration = 0.45f;
    blaster.m_FlipCountRange = {1, 4};
    blaster.m_PauseDuration = 0.35f;
    blaster.m_CornerMovementDuration = 0.7f;
    return blaster;
}
} // namespace

Template CoinTemplate()
{
    static const Template coin("Coin", [](World& _World) -> GameObject& {
        static const MeshPtr face = Primitives::Cylinder(0.32f, 0.08f, 14);
        static const MeshPtr rim = Primitives::Cylinder(0.36f, 0.06f, 14);
        static const MaterialPtr gold = Material::Create("Toon", Color::FromBytes(255, 200, 40));
        static const MaterialPtr darkGold = Material::Create("Toon", Color::FromBytes(214, 142, 20));
        GameObject& root = _World.CreateGameObject("Coin");
        // Stood on its edge, facing the camera, so that the spin about y shows it turning.
        GameObject& body = Piece(_World, "Face", root.transform());
        body.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        AddMesh(body, face, gold);
        AddMesh(Piece(_World, "Rim", body.transform()), rim, darkGold);
        // Seen by the reward camera alone, over the end screen's veil.
        root.SetLayerRecursively(LayerMask::NameToLayer(c_RewardLayer));
        return root;
    });
    return coin;
}

GameObject& BuildCameraRig(World& _World)
{
    GameObject& go = _World.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    Camera& camera = go.AddComponent<Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetFarClipPlane(400.0f);
    const int reward = LayerMask::NameToLayer(c_RewardLayer);
    camera.SetCullingMask(LayerMask::Everything & ~(1 << reward));
    // The coin bursts fly over the interface (the end screen's veil dims the arena, not the gold): a
    // camera on the same spot that sees only the coins and draws after the interface.
    GameObject& rewardObject = _World.CreateGameObject("Reward Camera", &go.transform());
    Camera& rewardCamera = rewardObject.AddComponent<Camera>();
    rewardCamera.CopyFrom(camera);
    rewardCamera.SetCullingMask(1 << reward);
    rewardCamera.SetClearFlags(CameraClearFlags::Depth);
    rewardCamera.SetDepth(camera.depth() + 1.0f);
    rewardCamera.SetDrawsOverInterface(true);
    MainCamera& rig = go.AddComponent<MainCamera>();
    rig.m_Camera = &camera;
    // Low behind the user's character, at knee height, through a very wide lens, looking up along +z: it
    // stands on the floor above PLAY and the titan towers over the far edge, its face below the title and
    // the name field wherever the level puts the user (15 to 21 m from the centre).
    rig.m_MainMenuOffset = {0.0f, 1.0f, -10.0f};
    rig.m_MainMenuRot = {-25.0f, 0.0f, 0.0f};
    rig.m_MainMenuFieldOfView = 120.0f;
    rig.m_ShopFieldOfView = 50.0f;
    rig.m_InGameFieldOfView = 50.0f;
    rig.m_ShopOffset = {0.0f, 2.6f, -6.0f};
    rig.m_ShopRot = {24.0f, 0.0f, 0.0f};
    rig.m_TransitionDuration = 1.2f;
    rig.m_InGameOffset = {0.0f, 16.0f, -13.0f};
    rig.m_InGameRot = {50.0f, 0.0f, 0.0f};
    rig.m_PendingFailureOffset = {0.0f, 42.0f, -40.0f};
    rig.m_PendingFailureRot = {45.0f, 0.0f, 0.0f};
    rig.m_EndOffset = {0.0f, 4.0f, -8.0f};
    // Looking down a little more than at the winner, so the winner stands above the centre of the
    // screen, clear of the end screen's header below.
    rig.m_EndRot = {26.0f, 0.0f, 0.0f};
    // Two kill bursts may be in flight at once.
    rig.m_KillCurrencyBlaster =
        &AddBlaster(_World, go.transform(), "KillBlaster", 2 * MainCamera::c_KillBlastAmount, c_KillBlastDepth, 2.5f);
    rig.m_EndCurrencyBlaster = &AddBlaster(_World, go.transform(), "EndBlaster", MainCamera::c_EndBlastAmount,
                                           c_EndBlastDepth, 2.0f, c_EndBlastHeight);

    BuildSun(_World);
    return go;
}

GameObject& BuildSun(World& _World)
{
    GameObject& sun = _World.CreateGameObject("Sun");
    sun.AddComponent<Light>().SetType(LightType::Directional);
    // Warm light from the upper left.
    sun.transform().SetRotation(Quaternion::Euler(55.0f, 35.0f, 0.0f));
    return sun;
}
