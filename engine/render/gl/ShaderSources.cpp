/*
 * Holds the GLSL text of the built-in shaders as string constants and puts the pieces together
 * into whole stages. A mesh fragment stage is a set of feature defines, then shared surface code,
 * then one body; the stages that read the packed surface texture put the shared unpacking code in
 * front of theirs. The two halves of that packing have to agree, since the mesh shaders write
 * depth, normal and outline flag in one pass and the screen passes decode them later. No text here
 * starts with a version line, so a caller has to put the preamble first before compiling. Apart
 * from constants there is no state, and each function builds a fresh string or list.
 */
#include "engine/render/gl/ShaderSources.h"

#include <string>
#include <utility>
#include <vector>

namespace ShaderSources
{
// Returns a string literal, so the pointer stays valid for the whole run and nobody frees it. It
// has no line break at its end; Preamble adds one.
const char* VersionLine(ShaderDialect _Dialect)
{
    return _Dialect == ShaderDialect::Embedded ? "#version 300 es" : "#version 330 core";
}

// Builds the text that has to stand before everything else in a stage, because GLSL allows only
// comments and white space ahead of the version directive.
std::string Preamble(ShaderDialect _Dialect)
{
    // The line break ends the directive. Without it the first words of the source that follows
    // would become part of the version line.
    std::string text = std::string(VersionLine(_Dialect)) + "\n";
    // In ES 3.00 a fragment shader has no default precision for float, and sampler2D defaults to
    // lowp. The packed surface value runs up to 65535 and is taken apart to its last bit, which
    // needs highp floats and full texture reads.
    if (_Dialect == ShaderDialect::Embedded)
        text += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    return text;
}

// The model matrix arrives as four columns and the normal matrix as three, per instance. A
// perspective view takes its depth from clip w; an orthographic one has w 1 everywhere, so depth
// is rebuilt from clip z: with planes at 0 and 100, z 0 gives 0.5 and so 50. The text scales the
// uv by u_MainTexST.xy and then shifts it by zw. Only the shadow body reads v_LocalPos, but an
// output the fragment stage does not declare is allowed. The header's extern declaration gives
// this constant its external linkage.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
layout(location = 8) in vec3 a_NormalM0;
layout(location = 9) in vec3 a_NormalM1;
layout(location = 10) in vec3 a_NormalM2;
layout(location = 11) in vec4 a_Tint;
uniform mat4 u_ViewProj;
uniform vec4 u_MainTexST;
uniform vec2 u_NearFar;
uniform int u_Orthographic;
out vec3 v_WorldPos;
out vec3 v_LocalPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
flat out vec4 v_Tint;
// The distance along the view axis: the clip w of a perspective view, the depth range of a flat one.
out float v_ViewDepth;
void main()
{
    vec4 world = mat4(a_Model0, a_Model1, a_Model2, a_Model3) * vec4(a_Position, 1.0);
    v_LocalPos = a_Position;
    v_WorldPos = world.xyz;
    v_Normal = mat3(a_NormalM0, a_NormalM1, a_NormalM2) * a_Normal;
    v_UV = a_UV * u_MainTexST.xy + u_MainTexST.zw;
    v_Color = a_Color;
    v_Tint = a_Tint;
    gl_Position = u_ViewProj * world;
    v_ViewDepth = u_Orthographic != 0 ? mix(u_NearFar.x, u_NearFar.y, gl_Position.z / gl_Position.w * 0.5 + 0.5)
                                      : gl_Position.w;
}
)";

// What every mesh fragment shader starts with: the interpolated surface, the material's colour (v_Tint,
// carried by each instance), the surface normal (with FACE_NORMALS, the face's own where the blended one is
// none), the view-space normal as colour (alpha: 1 outlined, 0.5 a plain surface), the surface packed for
// the screen passes (PackSurface, laid out in ShaderSources.h) and linear distance fog (u_Fog: start, end,
// on).
const char* const SurfaceCommon = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
flat in vec4 v_Tint;
in float v_ViewDepth;
uniform mat4 u_View;
uniform vec3 u_CameraPos;
uniform vec4 u_Emission;
uniform sampler2D u_MainTex;
uniform vec4 u_Fog;
uniform vec3 u_FogColor;
uniform vec2 u_NearFar;
// A software renderer runs both sides of a branch that its pixels might take apart, so what a draw
// cannot need is left out when the program is built (MeshFeatures) rather than skipped as it runs.
vec3 SurfaceNormal()
{
    vec3 n = v_Normal;
#ifdef FACE_NORMALS
    if (dot(n, n) < 1e-6)
        return normalize(cross(dFdy(v_WorldPos), dFdx(v_WorldPos)));
#endif
    n = normalize(n);
    return gl_FrontFacing ? n : -n;
}
vec4 MainTexture()
{
#ifdef TEXTURED
    return texture(u_MainTex, v_UV);
#else
    return vec4(1.0);
#endif
}
vec4 EncodeNormal(vec3 _World, float _Outlined)
{
    return vec4(normalize(mat3(u_View) * _World) * 0.5 + 0.5, _Outlined);
}
vec4 PackSurface(vec3 _World, bool _Outlined)
{
    vec2 n = normalize(mat3(u_View) * _World).xy;
    float t = (v_ViewDepth - u_NearFar.x) / (u_NearFar.y - u_NearFar.x);
    float v = (1.0 + floor(clamp(t, 0.0, 1.0) * 32766.0 + 0.5)) * 2.0 + (_Outlined ? 1.0 : 0.0);
    float high = floor(v / 256.0);
    return vec4(n * 0.5 + 0.5, high / 255.0, (v - high * 256.0) / 255.0);
}
vec3 ApplyFog(vec3 _Color)
{
#ifdef FOG
    if (u_Fog.z < 0.5)
        return _Color;
    float d = length(v_WorldPos - u_CameraPos);
    return mix(_Color, u_FogColor, clamp((d - u_Fog.x) / max(u_Fog.y - u_Fog.x, 1e-3), 0.0, 1.0));
#else
    return _Color;
#endif
}
)";

// With a ramp of (0.5, 0.0, 0.6, 0.1) a surface at N.L 0.7 gets band 1, one at 0.25 gets 0.6 and
// one at -0.5 gets 0.1. The x threshold has to lie above y, or the half-lit band disappears. The
// least width of 0.01 matters on flat faces, where fwidth is 0 and smoothstep with equal edges is
// undefined. u_LightDir points away from the light, hence the minus, and has to be of unit length
// for the thresholds to be cosines. Emission is added before the fog, so distance hides glowing
// parts too.
const char* const ToonBody = R"(
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientGround;
uniform vec4 u_Ramp;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;
// Three flat bands (lit, half-lit, shade) from the light's colour down to the ambient's; the band
// edges get a pixel of smoothing so that curved surfaces do not shimmer.
float ToonRamp(float _NdotL)
{
    float w = max(fwidth(_NdotL), 0.01);
    float upper = smoothstep(u_Ramp.x - w, u_Ramp.x + w, _NdotL);
    float lower = smoothstep(u_Ramp.y - w, u_Ramp.y + w, _NdotL);
    return mix(u_Ramp.w, mix(u_Ramp.z, 1.0, upper), lower);
}
void main()
{
    vec4 albedo = v_Tint * MainTexture() * v_Color;
    vec3 n = SurfaceNormal();
    float band = ToonRamp(dot(n, -u_LightDir));
    vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);
    o_Color = vec4(ApplyFog(albedo.rgb * mix(ambient, u_LightColor, band) + u_Emission.rgb), albedo.a);
    o_Normal = PackSurface(n, true);
}
)";

// Still writes its packed surface, with the outline flag at 0, so the screen passes know its
// depth. The outline pass then draws no line where this surface is the nearer side, but an
// outlined surface in front of it keeps its silhouette.
const char* const UnlitBody = R"(
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;
void main()
{
    vec4 albedo = v_Tint * MainTexture() * v_Color;
    o_Color = vec4(ApplyFog(albedo.rgb + u_Emission.rgb), albedo.a);
    o_Normal = PackSurface(SurfaceNormal(), false);
}
)";

// The replacement pass that renders view-space normals as colour.
const char* const NormalsBody = R"(
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;
void main()
{
    vec3 n = SurfaceNormal();
    o_Color = EncodeNormal(n, 1.0);
    o_Normal = PackSurface(n, true);
}
)";

// A mesh painted with the sky gradient seen through it (a dome, a backdrop).
const char* const SkyMeshBody = R"(
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyBottom;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;
vec3 SkyGradient(float _T)
{
    return _T >= 0.0 ? mix(u_SkyHorizon, u_SkyTop, pow(smoothstep(0.0, 0.8, _T), 0.7))
                     : mix(u_SkyHorizon, u_SkyBottom, pow(smoothstep(0.0, 0.5, -_T), 0.6));
}
void main()
{
    o_Color = vec4(SkyGradient(normalize(v_WorldPos - u_CameraPos).y), 1.0);
    o_Normal = vec4(0.0);
}
)";

// Has no second output, so it offers no surface to the screen passes. GL leaves an output that the
// shader does not write undefined, so writes to the second colour target have to be off during
// such a draw if the surfaces behind it are to survive.
const char* const TransparentBody = R"(
layout(location = 0) out vec4 o_Color;
void main()
{
    vec4 albedo = v_Tint * MainTexture() * v_Color;
    o_Color = vec4(ApplyFog(albedo.rgb + u_Emission.rgb), albedo.a);
}
)";

// A soft round blob across the mesh, so that any disc or quad with this shader reads as a shadow: over
// its uv square, or over its own extent when it has no uvs (u_LocalCenter.w 1, u_LocalExtent the half
// size; flat axes are left out).
const char* const ShadowBody = R"(
in vec3 v_LocalPos;
uniform vec4 u_LocalCenter;
uniform vec3 u_LocalExtent;
layout(location = 0) out vec4 o_Color;
void main()
{
    float r;
    if (u_LocalCenter.w > 0.5)
    {
        vec3 used = step(vec3(1e-4), u_LocalExtent);
        r = length((v_LocalPos - u_LocalCenter.xyz) / max(u_LocalExtent, vec3(1e-4)) * used);
    }
    else
        r = length(v_UV * 2.0 - 1.0);
    float a = v_Tint.a * v_Color.a * MainTexture().a * (1.0 - smoothstep(0.55, 1.0, r));
    o_Color = vec4(v_Tint.rgb, a);
}
)";

// The bearing is atan(x, z), so +z is 0 and +x is 1.57; -x comes out as -1.57 and is lifted to
// 4.71. With u_Angle at 3.14 the +x side is therefore shown and the -x side hidden. The smoothing
// width is the size of a pixel divided by its distance from the centre, which is the angle the
// pixel covers. An angle of 0 needs its own test, because the smoothing would otherwise leave a
// faint line at +z. Fully hidden pixels are discarded, so they write no depth either.
const char* const RingBody = R"(
uniform float u_Angle;
uniform vec4 u_Source;
layout(location = 0) out vec4 o_Color;
void main()
{
    vec2 d = v_WorldPos.xz - u_Source.xz;
    float bearing = atan(d.x, d.y);
    if (bearing < 0.0)
        bearing += 6.2831853;
    // A pixel of smoothing on the arc's leading edge, measured from d so that the seam at +z stays sharp.
    float w = max(length(fwidth(d)) / max(length(d), 1e-4), 1e-4);
    float shown = 1.0 - smoothstep(u_Angle - w, u_Angle + w, bearing);
    if (u_Angle <= 0.0)
        shown = 0.0;
    vec4 albedo = v_Tint * MainTexture() * v_Color;
    if (albedo.a * shown <= 0.0)
        discard;
    o_Color = vec4(ApplyFog(albedo.rgb + u_Emission.rgb), albedo.a * shown);
}
)";

namespace
{
// Builds one fragment stage from the feature bits and a body. The order is fixed: the preprocessor
// has to meet the defines before the #ifdef blocks of SurfaceCommon, and GLSL wants the shared
// functions declared before the body calls them. Features 5, for example, gives the TEXTURED and
// FACE_NORMALS defines and no FOG.
std::string MeshFragment(unsigned _Features, const char* _Body)
{
    std::string text;
    // Without this define MainTexture returns white, so albedo is just tint times vertex colour
    // and u_MainTex is not sampled.
    if (_Features & MeshFeatures::Textured)
        text += "#define TEXTURED\n";
    // Building the fog in does not turn it on: ApplyFog still returns the colour unchanged while
    // u_Fog.z is below 0.5. Without the define the uniform has no effect at all.
    if (_Features & MeshFeatures::Fog)
        text += "#define FOG\n";
    // Needed for meshes whose blended normals can cancel out: normalizing a vector of no length is
    // undefined, so below a squared length of 1e-6 the face's normal is taken from the screen
    // derivatives of the world position.
    if (_Features & MeshFeatures::FaceNormals)
        text += "#define FACE_NORMALS\n";
    return text + SurfaceCommon + _Body;
}
} // namespace

// Never asks for a surface normal, so FaceNormals makes no difference to the picture; Textured and
// Fog do.
std::string RingFragment(unsigned _Features) { return MeshFragment(_Features, RingBody); }
// All three feature bits matter here, as the body uses the texture, the fog and the normal.
std::string ToonFragment(unsigned _Features) { return MeshFragment(_Features, ToonBody); }
std::string UnlitFragment(unsigned _Features) { return MeshFragment(_Features, UnlitBody); }
// Reads neither texture nor fog, so FaceNormals is the only bit that can change what it draws.
std::string NormalsFragment(unsigned _Features) { return MeshFragment(_Features, NormalsBody); }
// The sky body calls none of the functions that the feature bits switch, so every variant draws
// the same. It writes 0 as its packed surface, which ReadSurface takes as nothing found.
std::string SkyMeshFragment(unsigned _Features) { return MeshFragment(_Features, SkyMeshBody); }
std::string TransparentFragment(unsigned _Features) { return MeshFragment(_Features, TransparentBody); }
// Only Textured has an effect, and then only through the texture's alpha; the colour is the tint's
// alone and gets no fog.
std::string ShadowFragment(unsigned _Features) { return MeshFragment(_Features, ShadowBody); }

// Corners are expected from -0.5 to 0.5, since adding 0.5 gives the uv. The uv comes from the
// corner before it is turned, so the image turns with the quad. Rotation is in degrees: corner
// (0.5, 0.5) at 90 degrees and size 2 becomes (-1, 1) along the camera's right and up, still with
// uv (1, 1).
const char* const ParticleVertex = R"(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_PositionSize;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in float a_Rotation;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_UV;
out vec4 v_Color;
void main()
{
    float s = sin(radians(a_Rotation));
    float c = cos(radians(a_Rotation));
    vec2 corner = vec2(c * a_Corner.x - s * a_Corner.y, s * a_Corner.x + c * a_Corner.y) * a_PositionSize.w;
    vec3 world = a_PositionSize.xyz + u_CameraRight * corner.x + u_CameraUp * corner.y;
    v_UV = a_Corner + 0.5;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";

// A plain product of material colour, particle colour and texture. It applies no fog and writes no
// packed surface.
const char* const ParticleFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
layout(location = 0) out vec4 o_Color;
void main()
{
    o_Color = u_Color * v_Color * texture(u_MainTex, v_UV);
}
)";

// Makes the triangle from gl_VertexID alone, so a draw of three vertices needs no vertex buffer.
// Vertices 0, 1 and 2 get uv (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1,
// 3); the part inside the screen has uv from 0 to 1. c_Depth is not declared here, so this text
// does not compile without the line FullscreenVertex puts in front.
const char* const FullscreenBody = R"(
out vec2 v_UV;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    gl_Position = vec4(p * 2.0 - 1.0, c_Depth, 1.0);
}
)";

std::string FullscreenVertex(bool _FarPlane)
{
    // The constant goes first because GLSL needs it declared before main uses it.
    return std::string(_FarPlane ? "const float c_Depth = 1.0;\n" : "const float c_Depth = 0.0;\n") + FullscreenBody;
}

// The full-screen triangle on the far plane, with each corner's points on the near and far planes in
// world space (homogeneous): a perspective view's ray through a pixel runs between the two as they are
// interpolated, without two matrix products a pixel.
const char* const SkyVertex = R"(
uniform mat4 u_InvViewProj;
out vec2 v_UV;
out vec4 v_NearPoint;
out vec4 v_FarPoint;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    vec2 ndc = p * 2.0 - 1.0;
    v_NearPoint = u_InvViewProj * vec4(ndc, -1.0, 1.0);
    v_FarPoint = u_InvViewProj * vec4(ndc, 1.0, 1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// An orthographic view has parallel rays, which would give one flat colour, so the gradient runs
// over the screen's height instead: t goes from -0.2 at the bottom to 1 at the top, with the
// horizon a sixth of the way up. In a perspective view both points have to be divided by their w
// in each pixel, since they are interpolated before the division. The top colour is reached at t
// 0.8 and the bottom one at -0.5. The second output is 0, so the screen passes find no surface in
// the sky.
const char* const SkyFragment = R"(
in vec2 v_UV;
in vec4 v_NearPoint;
in vec4 v_FarPoint;
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyBottom;
uniform int u_Orthographic;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Normal;
void main()
{
    float t = u_Orthographic != 0 ? v_UV.y * 1.2 - 0.2
                                  : normalize(v_FarPoint.xyz / v_FarPoint.w - v_NearPoint.xyz / v_NearPoint.w).y;
    // Above the horizon towards the top colour, below it towards the bottom one (one power a pixel: a
    // software renderer would work out both sides of a choice between two).
    bool up = t >= 0.0;
    float k = up ? smoothstep(0.0, 0.8, t) : smoothstep(0.0, 0.5, -t);
    vec3 c = mix(u_SkyHorizon, up ? u_SkyTop : u_SkyBottom, pow(k, up ? 0.7 : 0.6));
    // A little noise keeps the soft gradient from banding in 8 bits.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    o_Color = vec4(c + (noise - 0.5) / 255.0, 1.0);
    o_Normal = vec4(0.0);
}
)";

// Reading back what PackSurface wrote: the view-space normal (its z towards the viewer, which looks along
// +z), the linear depth (the far plane where no surface is) and whether the surface is outlined (1 or 0).
const char* const SurfaceUnpacking = R"(
uniform sampler2D u_NormalsTex;
uniform vec2 u_NearFar;
struct Surface
{
    vec3 normal;
    float depth;
    float outlined;
    bool found;
};
Surface ReadSurface(ivec2 _Texel)
{
    vec4 t = texelFetch(u_NormalsTex, _Texel, 0);
    float v = floor(t.b * 255.0 + 0.5) * 256.0 + floor(t.a * 255.0 + 0.5);
    float q = floor(v * 0.5);
    Surface s;
    s.found = v > 0.5;
    s.outlined = v - q * 2.0;
    s.depth = s.found ? mix(u_NearFar.x, u_NearFar.y, (q - 1.0) / 32766.0) : u_NearFar.y;
    vec2 xy = t.rg * 2.0 - 1.0;
    s.normal = vec3(xy, -sqrt(max(1.0 - dot(xy, xy), 0.0)));
    return s;
}
)";

// Dark lines where the depth jumps (silhouettes) or the normal turns (creases), read from the scene's
// packed surfaces: one read a corner.
const char* const OutlineBody = R"(
uniform vec4 u_OutlineColor;
uniform float u_OutlineWidth;
layout(location = 0) out vec4 o_Color;
// A jump in depth, relative to the nearer side, counts when the nearer side is an outlined surface.
float DepthEdge(Surface _A, Surface _B)
{
    float nearOutlined = _A.depth < _B.depth ? _A.outlined : _B.outlined;
    return nearOutlined * abs(_A.depth - _B.depth) / max(min(_A.depth, _B.depth), 1e-4);
}
// A turn of the normal counts between two outlined surfaces (measured as half the difference, as
// between normals stored in 0..1).
float NormalEdge(Surface _A, Surface _B)
{
    return _A.outlined * _B.outlined * 0.5 * length(_A.normal - _B.normal);
}
void main()
{
    // Roberts cross over whole texels: the two diagonals of a square of the outline's width. Each corner
    // is read once and serves both tests; corners past the target's edge repeat it.
    ivec2 last = textureSize(u_NormalsTex, 0) - 1;
    int w = int(u_OutlineWidth);
    ivec2 p = ivec2(gl_FragCoord.xy);
    Surface s1 = ReadSurface(p), s2 = ReadSurface(min(p + ivec2(w, w), last));
    Surface s3 = ReadSurface(min(p + ivec2(w, 0), last)), s4 = ReadSurface(min(p + ivec2(0, w), last));
    float depthEdge = max(DepthEdge(s1, s2), DepthEdge(s3, s4));
    float normalEdge = max(NormalEdge(s1, s2), NormalEdge(s3, s4));
    float edge = max(smoothstep(0.03, 0.07, depthEdge), smoothstep(0.3, 0.5, normalEdge));
    o_Color = vec4(u_OutlineColor.rgb, u_OutlineColor.a * edge);
}
)";

// The packed surfaces unpacked for whoever reads the camera's normals texture: the view-space normal as
// colour (alpha 1 outlined, 0.5 a plain surface, 0 none), the camera's view scaled to the whole target.
const char* const NormalsCopyBody = R"(
uniform vec4 u_ScreenSize;
uniform vec2 u_TexelSize;
layout(location = 0) out vec4 o_Color;
void main()
{
    Surface s = ReadSurface(ivec2(u_ScreenSize.xy + floor(gl_FragCoord.xy * u_TexelSize * u_ScreenSize.zw)));
    o_Color = s.found ? vec4(s.normal * 0.5 + 0.5, 0.5 + 0.5 * s.outlined) : vec4(0.0);
}
)";

// The unpacking comes first, as the body uses its Surface type, ReadSurface and u_NormalsTex. It
// undoes PackSurface: an outlined surface halfway between the planes is stored as (1 + 16383) * 2
// + 1 = 32769, which is bytes 128 and 1. Reading gives 32769 again, half of it rounded down is
// 16384, the remainder 1 is the outline flag, and 16383 / 32766 is depth 0.5. Change one side only
// and the depths and lines go wrong.
std::string OutlineFragment() { return std::string(SurfaceUnpacking) + OutlineBody; }
// u_ScreenSize is the view's rectangle in the source and u_TexelSize one over the size of the
// target written. With a view 800 wide starting at x 100 and a target 400 wide, the pixel centre
// 10.5 reads texel 100 + 21 = 121.
std::string NormalsCopyFragment() { return std::string(SurfaceUnpacking) + NormalsCopyBody; }

// A box around each shadow; its pixels find the visible surface from the depth and darken upward
// faces near the shadow's height within its radius, so the blob lies on tiles and skips holes.
const char* const BlobShadowVertex = R"(
layout(location = 0) in vec3 a_Corner;
layout(location = 1) in vec4 a_CenterRadius;
layout(location = 2) in vec2 a_HeightOpacity;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProj;
flat out vec4 v_CenterRadius;
flat out vec2 v_HeightOpacity;
flat out vec4 v_Color;
void main()
{
    v_CenterRadius = a_CenterRadius;
    v_HeightOpacity = a_HeightOpacity;
    v_Color = a_Color;
    vec3 world = a_CenterRadius.xyz + a_Corner * vec3(a_CenterRadius.w, a_HeightOpacity.x, a_CenterRadius.w);
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";

// Turns the pixel's depth back into a world position and measures it from the shadow's centre.
// Pixels at depth 1, or where the packed surface is empty, are dropped. The transpose of the
// view's rotation serves as its inverse, which holds only while the view matrix has no scale. Half
// height and radius are divisors and have to be above 0. At opacity 0.4 and colour alpha 1, level
// ground within 0.6 of the radius and half the half-height away gets 0.4 * (1 - 0.25) = 0.3.
const char* const BlobShadowBody = R"(
flat in vec4 v_CenterRadius;
flat in vec2 v_HeightOpacity;
flat in vec4 v_Color;
uniform sampler2D u_DepthTex;
uniform mat4 u_InvViewProj;
uniform mat4 u_View;
uniform vec4 u_ScreenSize;
uniform vec2 u_TexelSize;
layout(location = 0) out vec4 o_Color;
void main()
{
    vec2 uv = gl_FragCoord.xy * u_TexelSize;
    float depth = texture(u_DepthTex, uv).r;
    Surface surface = ReadSurface(ivec2(gl_FragCoord.xy));
    if (depth >= 1.0 || !surface.found)
        discard;
    vec2 ndc = (gl_FragCoord.xy - u_ScreenSize.xy) / u_ScreenSize.zw * 2.0 - 1.0;
    vec4 world = u_InvViewProj * vec4(ndc, depth * 2.0 - 1.0, 1.0);
    vec3 local = world.xyz / world.w - v_CenterRadius.xyz;
    float height = abs(local.y) / v_HeightOpacity.x;
    if (height > 1.0)
        discard;
    vec3 worldNormal = transpose(mat3(u_View)) * surface.normal;
    float r = length(local.xz) / v_CenterRadius.w;
    float a = v_HeightOpacity.y * v_Color.a * (1.0 - smoothstep(0.6, 1.0, r)) *
              smoothstep(0.3, 0.7, worldNormal.y) * (1.0 - 0.5 * height);
    o_Color = vec4(v_Color.rgb, a);
}
)";

std::string BlobShadowFragment() { return std::string(SurfaceUnpacking) + BlobShadowBody; }

// Positions are pixels counted from the viewport's lower left corner with y going up: on a 540 by
// 960 screen (0, 0) maps to (-1, -1) and (270, 480) to the middle. Only the size in zw is used, so
// neither may be 0.
const char* const UIVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec4 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main()
{
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_ScreenSize.zw * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is read for every triangle, so shapes of plain colour need a white texture bound to
// keep their vertex colour.
const char* const UIFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_MainTex;
layout(location = 0) out vec4 o_Color;
void main()
{
    o_Color = v_Color * texture(u_MainTex, v_UV);
}
)";

// Each end of a line has its own colour, and the colour blends along the line when the two differ.
const char* const LineVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec4 v_Color;
void main()
{
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

const char* const LineFragment = R"(
in vec4 v_Color;
layout(location = 0) out vec4 o_Color;
void main()
{
    o_Color = v_Color;
}
)";

// Gives 21 programs: seven mesh shaders in two variants each, then seven others. Feature
// combinations between all and none are not in the list. Every entry holds its own copy of the
// text, still without the preamble.
std::vector<ProgramSource> BuiltInPrograms()
{
    std::vector<ProgramSource> programs;
    // Each mesh shader with every feature, and with none.
    using Fragment = std::string (*)(unsigned);
    // A function pointer does not carry the default argument of the function it points to, so each
    // call through this table has to pass its features.
    const std::pair<const char*, Fragment> meshes[] = {
        {"Toon", ToonFragment},         {"Unlit", UnlitFragment},   {"Transparent", TransparentFragment},
        {"Sky mesh", SkyMeshFragment},  {"Shadow", ShadowFragment}, {"Normals", NormalsFragment},
        {"Ring", RingFragment},
    };
    for (const auto& [name, fragment] : meshes)
    {
        programs.push_back({name, MeshVertex, fragment(MeshFeatures::All)});
        // The suffix keeps the two variants apart by name, as in "Toon" and "Toon (plain)". Both
        // use the same vertex stage, since the feature bits change only the fragment text.
        programs.push_back({std::string(name) + " (plain)", MeshVertex, fragment(0)});
    }
    // The outline and the normals copy use the triangle in the middle of the depth range; the sky
    // brings its own vertex stage, because it also needs the near and far points of each corner.
    std::vector<ProgramSource> others = {
        {"Particle quads", ParticleVertex, ParticleFragment},
        {"Sky", SkyVertex, SkyFragment},
        {"Outline", FullscreenVertex(false), OutlineFragment()},
        {"Normals copy", FullscreenVertex(false), NormalsCopyFragment()},
        {"Blob shadow", BlobShadowVertex, BlobShadowFragment()},
        {"UI", UIVertex, UIFragment},
        {"Gizmo lines", LineVertex, LineFragment},
    };
    programs.insert(programs.end(), others.begin(), others.end());
    return programs;
}
} // namespace ShaderSources
