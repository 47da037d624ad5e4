#pragma once

class Camera;
class Texture2D;
class World;

// What a drawing backend does for the data side outside the frame's render step. The backend that draws
// a world registers itself for that world while it can draw; headless, no world has one.
class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // Camera::RenderOnce, after the request was checked (a size of at least 1 x 1); it keeps that contract.
    virtual bool RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out) = 0;

    // The backend drawing _World, or null.
    static RenderBackend* For(const World& _World);
    // One backend a world: a later registration replaces the earlier one.
    static void Register(const World& _World, RenderBackend& _Backend);
    // Only when _Backend is still the one registered for _World.
    static void Unregister(const World& _World, const RenderBackend& _Backend);
};
