#pragma once
#include <string>
#include <vector>

// The kinds of GLSL a context takes: desktop OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL 2).
enum class ShaderDialect
{
    Desktop,
    Embedded,
};

// The built-in shaders, written once for both dialects: no source has a #version line, the loader puts
// ShaderPreamble in front of each.
namespace ShaderSources
{
// "#version 330 core" or "#version 300 es".
const char* VersionLine(ShaderDialect _Dialect);
// The version line and, for the embedded dialect, the default precisions it has none of (high, so that
// depth reads and world positions keep the desktop's accuracy).
std::string Preamble(ShaderDialect _Dialect);

// Every built-in program's stages, by the name it is built under.
struct ProgramSource
{
    std::string name;
    std::string vertex;
    std::string fragment;
};
std::vector<ProgramSource> BuiltInPrograms();

// What a mesh fragment shader is built with, as bits: Textured reads the material's texture (without, it
// is white); Fog blends in the distance fog when it is on; FaceNormals takes the face's own normal where
// the interpolated one has shrunk to nothing. Each costs every pixel on a software renderer, so a draw
// that needs none of them uses a program without them; All is the shader whatever it is given.
namespace MeshFeatures
{
constexpr unsigned Textured = 1;
constexpr unsigned Fog = 2;
constexpr unsigned FaceNormals = 4;
constexpr unsigned All = Textured | Fog | FaceNormals;
constexpr unsigned Variants = All + 1;
} // namespace MeshFeatures

// Meshes, instanced: position 0, normal 1, uv 2, colour 3, model matrix 4-7, normal matrix 8-10, the
// material colour 11.
extern const char* const MeshVertex;
std::string ToonFragment(unsigned _Features = MeshFeatures::All);
std::string UnlitFragment(unsigned _Features = MeshFeatures::All);
std::string TransparentFragment(unsigned _Features = MeshFeatures::All);
std::string ShadowFragment(unsigned _Features = MeshFeatures::All);
std::string SkyMeshFragment(unsigned _Features = MeshFeatures::All);
// A progress ring around a point: the part of the mesh whose bearing around u_Source (on the ground
// plane, clockwise from +z seen from above) is below u_Angle radians, in the material's colour.
std::string RingFragment(unsigned _Features = MeshFeatures::All);
// The replacement shader "Normals": view-space normals as colour.
std::string NormalsFragment(unsigned _Features = MeshFeatures::All);
// Camera-facing particle quads, one instance a particle.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// A triangle that covers the screen, with uv; on the far plane (depth 1, behind everything drawn, so
// that with the depth test it fills only the pixels nothing covered) or in the middle of the depth range.
std::string FullscreenVertex(bool _FarPlane);
// The sky's gradient by the height of the view ray through each pixel, on the far plane.
extern const char* const SkyVertex;
extern const char* const SkyFragment;
// The mesh shaders' second output packs what the screen passes read of a pixel into one RGBA8 texel: the
// view-space normal's x and y in red and green, then 16 bits (blue high, alpha low): the linear depth
// from the near to the far plane in 1 to 32767 times two, plus one for an outlined surface; 0 where no
// surface was drawn. One read a pixel is the cheapest a software renderer offers.
std::string OutlineFragment();
// The packed surfaces unpacked into the camera's published normals texture.
std::string NormalsCopyFragment();
// Ground-projected round shadows, read back from the depth and surfaces of the scene.
extern const char* const BlobShadowVertex;
std::string BlobShadowFragment();
// Interface triangles in screen pixels.
extern const char* const UIVertex;
extern const char* const UIFragment;
// Debug lines in world space.
extern const char* const LineVertex;
extern const char* const LineFragment;
} // namespace ShaderSources
