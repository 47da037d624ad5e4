#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"

#include <memory>

// A window, a world drawn into it, and the small scene the window tests look at: a camera tagged
// MainCamera looking down at a blue box on a sand floor, lit by a warm light from the upper left.
struct WindowScene
{
    static constexpr Color c_Floor{0.96f, 0.82f, 0.58f, 1.0f};
    static constexpr Color c_Box{0.25f, 0.5f, 0.95f, 1.0f};

    GameWindow window;
    std::unique_ptr<World> world;
    GLRenderer* renderer = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    GameObject* box = nullptr;
    MeshPtr boxMesh;

    // False when no window or GL context could be made.
    bool Open(int _Width = 540, int _Height = 960)
    {
        Time::Reset();
        Input::Reset();
        RenderSettings::Reset();
        Shader::ClearGlobals();
        Application::SetTargetFrameRate(0); // as fast as it goes: no pacing in tests
        WindowSettings settings;
        settings.width = _Width;
        settings.height = _Height;
        settings.vsync = false;
        if (!window.Open(settings))
            return false;
        world = std::make_unique<World>();
        world->MakeActive();
        world->AddSystem<InputSystem>();
        renderer = &world->AddSystem<GLRenderer>(*world, window);
        return renderer->ready();
    }

    // The world goes first: its meshes free their GL names while the context still lives.
    void Close()
    {
        world.reset();
        window.Close();
        Input::Reset();
    }

    GameObject& AddMesh(const char* _Name, MeshPtr _Mesh, MaterialPtr _Material, Vector3 _Position,
                        Vector3 _Scale = Vector3::one())
    {
        GameObject& go = world->CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        go.transform().SetLocalScale(_Scale);
        go.AddComponent<MeshFilter>().SetSharedMesh(std::move(_Mesh));
        go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(_Material));
        return go;
    }

    void BuildTinyScene()
    {
        GameObject& cameraObject = world->CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0.0f, 7.0f, -9.0f});
        cameraObject.transform().LookAt(Vector3{0.0f, 0.0f, 0.0f});
        camera = &cameraObject.AddComponent<Camera>();
        camera->SetFieldOfView(50.0f);

        GameObject& lightObject = world->CreateGameObject("Sun");
        lightObject.transform().SetForward(Vector3{0.5f, -0.8f, 0.25f});
        light = &lightObject.AddComponent<Light>();

        AddMesh("Floor", Primitives::Box({10.0f, 0.4f, 10.0f}), Material::Create("Toon", c_Floor), {0.0f, -0.2f, 0.0f});
        boxMesh = Primitives::Box({1.2f, 1.2f, 1.2f}, 0.1f);
        box = &AddMesh("Box", boxMesh, Material::Create("Toon", c_Box), {0.0f, 0.6f, 0.0f});
    }

    void RenderFrames(int _Count)
    {
        for (int i = 0; i < _Count; ++i)
        {
            window.PumpEvents();
            world->Step(1.0f / 60.0f);
            window.Present();
        }
    }
};
