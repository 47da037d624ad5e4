#pragma once
#include <string>

// GLSL 330 core sources of the built-in shaders.
namespace ShaderSources
{
// Meshes, instanced: position 0, normal 1, uv 2, colour 3, model matrix 4-7, normal matrix 8-10.
extern const char* const MeshVertex;
std::string ToonFragment();
std::string UnlitFragment();
std::string TransparentFragment();
std::string ShadowFragment();
std::string SkyMeshFragment();
// A progress ring around a point: the part of the mesh whose bearing around u_Source (on the ground
// plane, clockwise from +z seen from above) is below u_Angle radians, in the material's colour.
std::string RingFragment();
// The replacement shader "Normals": view-space normals as colour.
std::string NormalsFragment();
// Camera-facing particle quads, one instance a particle.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// A triangle that covers the screen, with uv.
extern const char* const FullscreenVertex;
extern const char* const SkyFragment;
extern const char* const OutlineFragment;
// Ground-projected round shadows, read back from the depth and normals of the scene.
extern const char* const BlobShadowVertex;
extern const char* const BlobShadowFragment;
// Interface triangles in screen pixels.
extern const char* const UIVertex;
extern const char* const UIFragment;
// Debug lines in world space.
extern const char* const LineVertex;
extern const char* const LineFragment;
} // namespace ShaderSources
