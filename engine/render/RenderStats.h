#pragma once
#include <cstdint>

// What the GL backend drew in its last frame, for benchmarks and the frame overlay. Headless it stays zero.
struct RenderStats
{
    int drawCalls = 0;
    int64_t triangles = 0;
    int64_t vertices = 0;
    int cameras = 0;
    int meshUploads = 0; // meshes sent to the GPU this frame (rebuilt meshes count every frame)
    int particles = 0;
    int blobShadows = 0;

    void Reset() { *this = RenderStats{}; }
};
