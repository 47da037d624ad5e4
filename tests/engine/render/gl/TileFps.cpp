// Frames per second of an arena-like floor of 500 hex tiles, drawn instanced (one mesh, one material)
// and, for comparison, with a material of its own per tile (one draw call each).
// Run it with a display, or under tests/support/with-display.sh: window_tile_fps [frames] [picture.png]
#include "tests/engine/render/gl/WindowScene.h"

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
// The rate is an average over the timed frames, while the two counts are read from the renderer's
// stats once, after the last of them.
struct Result
{
    double framesPerSecond = 0.0;
    int drawCalls = 0;
    long long triangles = 0;
};

// Opens and closes a scene of its own, so the two runs do not share a window. Without a window or
// context it ends the whole process with exit code 1. _Picture may be null, and then no image is
// written.
Result Measure(bool _Instanced, int _Frames, const char* _Picture)
{
    WindowScene scene;
    if (!scene.Open())
    {
        std::fprintf(stderr, "no window or OpenGL context\n");
        std::exit(1);
    }
    scene.BuildTinyScene();
    // The tiny scene's own floor is switched off so that the 500 tiles take its place.
    scene.world->Find("Floor")->SetActive(false);
    MeshPtr tile = Primitives::Cylinder(0.5f, 0.6f, 6, true);
    MaterialPtr shared = Material::Create("Toon", Color{0.96f, 0.82f, 0.58f});
    // Hex rows offset by half a tile, like the arena's floor.
    for (int i = 0; i < 500; ++i)
    {
        // 500 tiles at 25 per row make 20 rows, with x running from -9 to 9. Odd columns move half
        // a step in z: tile 37 is row 1, column 12, at x 0 and z -9 * 0.866 = -7.794, and tile 38
        // in column 13 lies at x 0.75 and z -8.5 * 0.866 = -7.361.
        const int row = i / 25, column = i % 25;
        const Vector3 p{(static_cast<float>(column) - 12.0f) * 0.75f, -0.6f,
                        (static_cast<float>(row) - 10.0f + (column % 2) * 0.5f) * 0.866f};
        // This is the one difference between the runs: all tiles hold the same material, or each
        // holds its own clone.
        scene.AddMesh("Tile", tile, _Instanced ? shared : shared->Clone(), p, {0.98f, 1.0f, 0.98f});
    }
    for (int i = 0; i < 8; ++i)
    {
        GameObject& c = scene.AddMesh("Character", Primitives::Capsule(0.35f, 1.2f), Material::Create("Toon", Color{0.9f, 0.3f, 0.3f}),
                                      {static_cast<float>(i) - 3.5f, 0.6f, static_cast<float>(i % 3) - 1.0f});
        c.AddComponent<BlobShadow>().SetRadius(0.5f);
    }
    scene.camera->transform().SetPosition({0.0f, 16.0f, -16.0f});
    scene.camera->transform().LookAt(Vector3{0.0f, 0.0f, 0.0f});

    scene.RenderFrames(10); // uploads and warm-up
    const auto start = std::chrono::steady_clock::now();
    scene.RenderFrames(_Frames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The elapsed time is already fixed here, so reading the pixels back and writing the PNG do
    // not count against the rate.
    if (_Picture)
        if (const TexturePtr frame = scene.renderer->ReadPixels())
            frame->SavePNG(_Picture);
    Result r{_Frames / seconds, scene.renderer->stats().drawCalls, static_cast<long long>(scene.renderer->stats().triangles)};
    scene.Close();
    return r;
}
} // namespace

int main(int _Argc, char** _Argv)
{
    Log::SetQuiet(true);
    const int frames = _Argc > 1 ? std::atoi(_Argv[1]) : 200;
    const char* picture = _Argc > 2 ? _Argv[2] : nullptr;
    const Result instanced = Measure(true, frames, picture);
    const Result separate = Measure(false, frames, nullptr);
    std::printf("500 tiles, 540 x 960, %d frames\n", frames);
    std::printf("  instanced:      %7.1f fps  %4d draw calls  %lld triangles\n", instanced.framesPerSecond,
                instanced.drawCalls, instanced.triangles);
    std::printf("  one call each:  %7.1f fps  %4d draw calls  %lld triangles\n", separate.framesPerSecond,
                separate.drawCalls, separate.triangles);
    // Above 1 means instancing is faster: 120 fps against 40 prints 3.00.
    std::printf("  ratio:          %7.2f x\n", instanced.framesPerSecond / separate.framesPerSecond);
    return 0;
}
