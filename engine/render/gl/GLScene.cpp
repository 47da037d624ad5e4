/*
 * Draws the world with OpenGL in two steps: once a frame the components are sorted into lists of
 * meshes, particle systems and shadows, then each camera culls, orders and draws those lists. A
 * camera clears its part of the target, draws opaque meshes, sky, floor shadows, outlines and
 * see-through things in that order, and last copies out its depth and normals. The lists hold raw
 * pointers and indices into one another, so they are good for the gathered frame alone. Init must
 * succeed, with a GL context current, before anything is drawn.
 */
#include "engine/render/gl/GLScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/ShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace MeshFeatures = ShaderSources::MeshFeatures;

namespace
{
// Marks an entry of the see-through order as an index into m_ParticleDraws instead of m_Items, so
// 0x80000003 is particle draw 3 and plain 3 is item 3. Both lists must therefore stay below 2^31
// entries.
constexpr uint32_t c_ParticleBit = 0x80000000u;
// Nine floats make a 36-byte stride. The attribute sizes in Init (4, 4, 1) and the array filled in
// DrawParticleQuads must add up to this and keep the same order.
constexpr int c_ParticleFloats = 9; // position, size, colour, rotation
// Ten floats, 40 bytes, split 4, 2, 4 by the attributes in Init and filled in that order by
// DrawShadows. Change all three together.
constexpr int c_ShadowFloats = 10;  // centre, radius, half height, opacity, colour
constexpr Color c_OutlineColor{0.10f, 0.09f, 0.15f, 0.85f};
// Band thresholds (lit, half-lit) on N.L and the half-lit and shade levels between ambient and light.
constexpr float c_Ramp[4] = {0.35f, -0.05f, 0.4f, 0.0f};
// More than a full turn: a ring material without an angle shows all of itself.
constexpr float c_FullRingAngle = 7.0f;

// Indexed by the value of ShaderKind, so the order must follow the enumerators. The assert below
// catches a missing or extra name but not two that are swapped.
const char* const c_ShaderNames[] = {"Toon", "Unlit", "Transparent", "Particle", "Sky", "Shadow", "Normals", "Ring"};
static_assert(sizeof(c_ShaderNames) / sizeof(c_ShaderNames[0]) == static_cast<size_t>(ShaderKind::Count));

// Exact, case-sensitive match. On failure _Out keeps the value it came with, so callers must look
// at the result first.
bool NameToKind(const std::string& _Name, ShaderKind& _Out)
{
    for (int i = 0; i < static_cast<int>(ShaderKind::Count); ++i)
        if (_Name == c_ShaderNames[i])
        {
            _Out = static_cast<ShaderKind>(i);
            return true;
        }
    return false;
}

// The kind, the material's own flag or its queue can each put a surface in the blended pass. The
// queue test is strict: 2500 still draws as opaque, 2501 does not.
bool DrawnTransparent(ShaderKind _Kind, const Material& _Material)
{
    return _Kind == ShaderKind::Transparent || _Kind == ShaderKind::Particle || _Kind == ShaderKind::Shadow ||
           _Kind == ShaderKind::Ring ||
           _Material.transparent() || _Material.renderQueue() > 2500;
}

// Gives the first property of that name, or null when the material has none; callers turn null
// into their own default. The pointer leads into the material's properties, so use it before they
// change.
const MaterialProperty* FindProperty(const Material& _Material, const char* _Name)
{
    for (const MaterialProperty& p : _Material.properties())
        if (p.name == _Name)
            return &p;
    return nullptr;
}

// Inverse transpose of the upper 3 x 3, up to a positive factor (the shader normalises): the
// cofactor matrix, negated when the determinant is.
bool NormalMatrix(const Matrix4x4& _M, float _Out[9], bool& _Mirrored)
{
    // The matrix is stored column first, so row and column swap places on the way in. The rest of
    // the function can then be read in the usual row, column notation.
    const auto a = [&](int _R, int _C) { return _M.m[_C][_R]; };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Stepping the indices round in a cycle builds the alternating cofactor sign into the
            // product. For r = 0, c = 1 this gives a(1,2) * a(2,0) - a(1,0) * a(2,2), already the
            // negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    // The limit is on volume: a uniform scale s gives a determinant of s cubed, so anything below
    // about 0.0001 counts as flat. Both outputs are left unset then, and callers drop the object.
    if (std::fabs(det) < 1e-12f)
        return false;
    // The cofactor matrix is the inverse transpose times the determinant, so a negative
    // determinant would turn every normal inside out; the sign takes that back. With scale (2, 1,
    // 1) the result is diag(1, 2, 2), which is twice the true diag(0.5, 1, 1), and normalising
    // removes the factor.
    _Mirrored = det < 0.0f;
    const float sign = _Mirrored ? -1.0f : 1.0f;
    // Written column after column, three floats each, the layout in which BindInstances points
    // attributes 8 to 10 at it.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            _Out[c * 3 + r] = cof[r][c] * sign;
    return true;
}

// Compares exactly, with no tolerance. Values a rounding step apart count as different, which
// costs an extra look or draw call but leaves the picture right.
bool SameVector(Vector4 _A, Vector4 _B) { return _A.x == _B.x && _A.y == _B.y && _A.z == _B.z && _A.w == _B.w; }

Vector4 PropertyValue(const Material& _Material, const char* _Name, Vector4 _Missing)
{
    const MaterialProperty* p = FindProperty(_Material, _Name);
    return p ? p->value : _Missing;
}

// The material's "_Color" (white without one), as an instance carries it.
Vector4 TintOf(const Material& _Material) { return PropertyValue(_Material, "_Color", Vector4{1, 1, 1, 1}); }

void CopyTint(const Material& _Material, float _Out[4])
{
    const Vector4 c = TintOf(_Material);
    _Out[0] = c.x;
    _Out[1] = c.y;
    _Out[2] = c.z;
    _Out[3] = c.w;
}

// Adds or subtracts one row of the view-projection matrix and its last row, which gives a side of
// the clip volume -w <= x, y, z <= w as a world plane. Row 0 with sign +1 is w + x >= 0, the left
// side. Normals point inwards, so a negative result in Visible means outside.
Vector4 PlaneFromRows(const Matrix4x4& _M, int _Row, float _Sign)
{
    const Vector4 p{_M.m[0][3] + _Sign * _M.m[0][_Row], _M.m[1][3] + _Sign * _M.m[1][_Row],
                    _M.m[2][3] + _Sign * _M.m[2][_Row], _M.m[3][3] + _Sign * _M.m[3][_Row]};
    // Unit normals make w a distance in world units. A degenerate matrix can give a zero normal;
    // that plane is returned undivided instead of filling with NaN.
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0.0f ? Vector4{p.x / length, p.y / length, p.z / length, p.w / length} : p;
}

void SetColorUniform(const GLProgram& _Program, Uniform _U, Color _C) { _Program.Set(_U, _C.r, _C.g, _C.b, _C.a); }
void SetRgbUniform(const GLProgram& _Program, Uniform _U, Color _C) { _Program.Set(_U, _C.r, _C.g, _C.b); }

// GL stores the buffer bound to GL_ARRAY_BUFFER at this moment along with the layout, in the bound
// vertex array. Both must be bound before the call. The offset is in bytes and travels as a
// pointer only because the GL signature wants one.
void PointFloatAttribute(GLuint _Index, int _Size, size_t _Stride, size_t _Offset)
{
    glVertexAttribPointer(_Index, _Size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(_Stride),
                          reinterpret_cast<void*>(_Offset));
}
} // namespace

// Makes no GL call of its own; the GL objects are created in Init. The two default materials stand
// in for renderers and particle systems that have none.
GLScene::GLScene(GLResources& _Resources)
    : m_Resources(_Resources), m_DefaultMaterial("Toon"), m_DefaultParticleMaterial("Particle")
{
}

GLScene::~GLScene()
{
    // An expired token means that no GL call may be made for these names any more, so they are
    // left alone. Otherwise deleting is fine even if Init stopped early, as GL ignores names that
    // are 0.
    if (m_Resources.token().expired())
        return;
    const GLuint vaos[] = {m_EmptyVao, m_ParticleVao, m_ShadowVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {m_InstanceBuffer, m_ParticleCorners, m_ParticleBuffer,
                              m_ShadowCube,     m_ShadowCubeIndices, m_ShadowBuffer};
    glDeleteBuffers(6, buffers);
}

// Returns false if any program fails to build, and then creates no buffers or vertex arrays. The
// &= runs the remaining builds after a failure too, so that one start tries them all.
bool GLScene::Init()
{
    // Every mesh shader with all its features now (the programs any draw can fall back on); the leaner
    // variants are built when a draw first asks for them.
    bool ok = true;
    for (int i = 0; i < static_cast<int>(ShaderKind::Count); ++i)
        ok &= BuildMeshProgram(static_cast<ShaderKind>(i), MeshFeatures::All);
    ok &= m_Particle.Build("Particle quads", ShaderSources::ParticleVertex, ShaderSources::ParticleFragment);
    ok &= m_Sky.Build("Sky", ShaderSources::SkyVertex, ShaderSources::SkyFragment);
    const std::string fullscreen = ShaderSources::FullscreenVertex(false);
    ok &= m_Outline.Build("Outline", fullscreen.c_str(), ShaderSources::OutlineFragment().c_str());
    ok &= m_NormalsCopy.Build("Normals copy", fullscreen.c_str(), ShaderSources::NormalsCopyFragment().c_str());
    ok &= m_BlobShadow.Build("Blob shadow", ShaderSources::BlobShadowVertex, ShaderSources::BlobShadowFragment().c_str());
    if (!ok)
        return false;
    // Mesh programs get their units in BuildMeshProgram; these five are built directly and need it
    // here. The call leaves each program in use, hence the glUseProgram(0) after the loop.
    for (GLProgram* p : {&m_Particle, &m_Sky, &m_Outline, &m_NormalsCopy, &m_BlobShadow})
        SetTextureUnits(*p);
    glUseProgram(0);

    // Left without attributes for the full-screen triangles, whose corners come from the vertex
    // shader. A core profile refuses to draw with no vertex array bound, even when there is
    // nothing to fetch.
    glGenVertexArrays(1, &m_EmptyVao);
    glGenBuffers(1, &m_InstanceBuffer);

    // Particles: a corner strip shared by every quad, one instance a particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &m_ParticleVao);
    glGenBuffers(1, &m_ParticleCorners);
    glGenBuffers(1, &m_ParticleBuffer);
    glBindVertexArray(m_ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_ParticleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    PointFloatAttribute(0, 2, 2 * sizeof(float), 0);
    // Attribute 0 has already taken the corner buffer. Switching the binding now makes attributes
    // 1 to 3 read the particle buffer, without disturbing the first.
    glBindBuffer(GL_ARRAY_BUFFER, m_ParticleBuffer);
    const size_t particleStride = c_ParticleFloats * sizeof(float);
    const int particleSizes[] = {4, 4, 1};
    // Runs through 0, 16 and 32 bytes: position with size, then colour, then rotation.
    size_t offset = 0;
    for (GLuint i = 1; i <= 3; ++i)
    {
        glEnableVertexAttribArray(i);
        PointFloatAttribute(i, particleSizes[i - 1], particleStride, offset);
        // Steps these attributes once per instance instead of once per vertex, so that all four
        // corners of a quad see the same particle.
        glVertexAttribDivisor(i, 1);
        offset += static_cast<size_t>(particleSizes[i - 1]) * sizeof(float);
    }

    // Blob shadows: a unit box around each, one instance a shadow.
    const float cube[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1};
    // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = +1. The twelve triangles are all wound the
    // same way seen from outside; DrawShadows culls by that winding, so one turned triangle would
    // leave a hole in a shadow.
    const uint16_t cubeIndices[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    glGenVertexArrays(1, &m_ShadowVao);
    glGenBuffers(1, &m_ShadowCube);
    glGenBuffers(1, &m_ShadowCubeIndices);
    glGenBuffers(1, &m_ShadowBuffer);
    glBindVertexArray(m_ShadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_ShadowCube);
    glBufferData(GL_ARRAY_BUFFER, sizeof(cube), cube, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    PointFloatAttribute(0, 3, 3 * sizeof(float), 0);
    // The index buffer binding belongs to the vertex array, so it must be made while m_ShadowVao
    // is bound. DrawShadows relies on it and binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ShadowCubeIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(cubeIndices), cubeIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_ShadowBuffer);
    const size_t shadowStride = c_ShadowFloats * sizeof(float);
    const int shadowSizes[] = {4, 2, 4};
    // Starts over for the second layout: 0, 16 and 24 bytes for centre with radius, half height
    // with opacity, and colour.
    offset = 0;
    for (GLuint i = 1; i <= 3; ++i)
    {
        glEnableVertexAttribArray(i);
        PointFloatAttribute(i, shadowSizes[i - 1], shadowStride, offset);
        glVertexAttribDivisor(i, 1);
        offset += static_cast<size_t>(shadowSizes[i - 1]) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

// Texture units: 0 the material's texture, 1 the scene's depth, 2 its normals.
void GLScene::SetTextureUnits(const GLProgram& _Program)
{
    // Sampler uniforms are kept by the program, so setting them once after the build is enough.
    // The program stays in use afterwards; callers must not count on the one that was bound
    // before.
    _Program.Use();
    _Program.Set(Uniform::MainTex, 0);
    _Program.Set(Uniform::DepthTex, 1);
    _Program.Set(Uniform::NormalsTex, 2);
}

// Builds one variant into its slot of m_Programs. All variants share the vertex shader; the kind
// and the features choose the fragment shader, and Particle meshes use the source of Transparent.
bool GLScene::BuildMeshProgram(ShaderKind _Kind, unsigned _Features)
{
    std::string fragment;
    switch (_Kind)
    {
    case ShaderKind::Toon: fragment = ShaderSources::ToonFragment(_Features); break;
    case ShaderKind::Unlit: fragment = ShaderSources::UnlitFragment(_Features); break;
    case ShaderKind::Transparent:
    case ShaderKind::Particle: fragment = ShaderSources::TransparentFragment(_Features); break;
    case ShaderKind::Sky: fragment = ShaderSources::SkyMeshFragment(_Features); break;
    case ShaderKind::Shadow: fragment = ShaderSources::ShadowFragment(_Features); break;
    case ShaderKind::Normals: fragment = ShaderSources::NormalsFragment(_Features); break;
    case ShaderKind::Ring: fragment = ShaderSources::RingFragment(_Features); break;
    case ShaderKind::Count: return false;
    }
    // _Features serves as an array index here and as a bit number in m_MissingVariants, so new
    // feature flags must keep its largest value within both.
    GLProgram& program = m_Programs[static_cast<int>(_Kind)][_Features];
    std::string name = c_ShaderNames[static_cast<int>(_Kind)];
    if (_Features != MeshFeatures::All)
        name += " (features " + std::to_string(_Features) + ")";
    if (!program.Build(name, ShaderSources::MeshVertex, fragment.c_str()))
    {
        // Remembers the failure, so that MeshProgram goes straight to the fallback instead of
        // compiling the same broken source again for each draw.
        m_MissingVariants[static_cast<int>(_Kind)] |= 1u << _Features;
        return false;
    }
    SetTextureUnits(program);
    return true;
}

// Looks a variant up and builds it on first use, which can mean a shader compile in the middle of
// a frame. The fallback with all features is known to exist because Init fails without it.
const GLProgram& GLScene::MeshProgram(ShaderKind _Kind, unsigned _Features)
{
    const int kind = static_cast<int>(_Kind);
    GLProgram& program = m_Programs[kind][_Features];
    if (program.valid())
        return program;
    // One that did not build was logged when it failed; the whole shader draws the same picture.
    if ((m_MissingVariants[kind] & (1u << _Features)) || !BuildMeshProgram(_Kind, _Features))
        return m_Programs[kind][MeshFeatures::All];
    return program;
}

// What the item's program must hold: the material's texture when it has one (particles always read
// theirs, a soft disc by default), fog when it is on, and the face's normal when the blended normals
// could shrink below what the shader takes for none (1e-3 long) under this model matrix. The
// normal matrix stretches a unit normal to at least |det| / |M| (its Frobenius norm), so the least
// length on screen is that times the mesh's reach.
unsigned GLScene::FeaturesOf(const Look& _Look, const GLMeshGpu& _Mesh, const Matrix4x4& _Model) const
{
    // At uniform scale s the test at the end becomes reach * s^3 < 0.002 * 1.73 * s. With a reach
    // of 1, scale 0.05 gives 0.000125 < 0.000173 and asks for face normals, while scale 0.1 gives
    // 0.001 against 0.000346 and does not.
    unsigned features = 0;
    if (_Look.texture || _Look.kind == ShaderKind::Particle)
        features |= MeshFeatures::Textured;
    if (RenderSettings::fog)
        features |= MeshFeatures::Fog;
    const auto a = [&](int _R, int _C) { return _Model.m[_C][_R]; };
    const float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                      a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    // Holds the sum of the squares; the root is taken in the comparison below. Both sides are
    // multiplied out, so a zero matrix causes no division by zero.
    float frobenius = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            frobenius += a(r, c) * a(r, c);
    // Twice the shader's threshold, so that rounding on the way cannot cross it.
    if (_Mesh.normalReach * std::fabs(det) < 2e-3f * std::sqrt(frobenius))
        features |= MeshFeatures::FaceNormals;
    return features;
}

// Turns the material's shader name into a kind, with Toon for a name that is not known. The set of
// reported names is shared with DrawReplacement, so a name logged in one place is not logged again
// in the other.
ShaderKind GLScene::KindOf(const Material& _Material)
{
    ShaderKind kind = ShaderKind::Toon;
    if (NameToKind(_Material.shader(), kind))
        return kind;
    // Once per name: the material still draws, lit, so that the scene stays readable.
    if (m_ReportedShaders.insert(_Material.shader()).second)
        Log::Error("Renderer: material '" + _Material.name() + "' names the unknown shader '" + _Material.shader() +
                   "'; drawn with Toon (known: Toon, Unlit, Transparent, Particle, Sky, Shadow, Normals, Ring)");
    return ShaderKind::Toon;
}

// Materials that hand their shader the same values apart from the colour share a look, found among this
// frame's looks (a few dozen), in the order they first appear.
uint32_t GLScene::LookOf(const Material& _Material, ShaderKind _Kind)
{
    // Only what goes into this struct keeps two materials apart. A new property sent by
    // BindMaterial must be added here and to the comparison below, or materials that differ in it
    // would merge and draw with the values of whichever came first.
    Look look;
    look.kind = _Kind;
    // The texture is compared by address, not by content. A plain texture takes precedence over a
    // render texture, the same choice ResolveTexture makes when the look is bound.
    if (const MaterialProperty* texture = FindProperty(_Material, "_MainTex"))
        look.texture = texture->texture.texture ? static_cast<const void*>(texture->texture.texture.get())
                                                : static_cast<const void*>(texture->texture.renderTexture.get());
    look.textureST = PropertyValue(_Material, "_MainTex_ST", Vector4{1, 1, 0, 0});
    look.emission = PropertyValue(_Material, "_EmissionColor", Vector4{0, 0, 0, 0});
    if (_Kind == ShaderKind::Ring)
    {
        const Vector4 source = PropertyValue(_Material, "_Source", Vector4{0, 0, 0, 0});
        look.ring = {PropertyValue(_Material, "_Angle", Vector4{c_FullRingAngle, 0, 0, 0}).x, source.x, source.y,
                     source.z};
    }
    // A linear search, run for each submesh and particle system gathered. It stays cheap as long
    // as the number of distinct looks is small.
    for (uint32_t i = 0; i < m_Looks.size(); ++i)
    {
        const Look& l = m_Looks[i];
        if (l.kind == look.kind && l.texture == look.texture && SameVector(l.textureST, look.textureST) &&
            SameVector(l.emission, look.emission) && SameVector(l.ring, look.ring))
            return i;
    }
    // The two lists grow together, so that one index serves both. The material stored is the first
    // with this look and stands for all later ones when the look is bound.
    m_Looks.push_back(look);
    m_LookMaterials.push_back(&_Material);
    return static_cast<uint32_t>(m_Looks.size() - 1);
}

// The answer of dynamic_cast for the component's most derived type, remembered for that type: the walk
// over thousands of components then costs a look-up each instead of four failed casts.
GLScene::DrawnKind GLScene::KindOfComponent(Component& _Component)
{
    // typeid through a reference yields the type of the actual object, so a class derived from
    // Renderer gets its own entry in the map. Type information lives as long as the program, which
    // lets its address serve as the key.
    const std::type_info* type = &typeid(_Component);
    const auto known = m_DrawnKinds.find(type);
    if (known != m_DrawnKinds.end())
        return known->second;
    DrawnKind kind = DrawnKind::None;
    // The first match wins, so a type that fits several of these is drawn as the earliest. Types
    // that fit none are stored as None too, which spares them the casts next time.
    if (dynamic_cast<Light*>(&_Component))
        kind = DrawnKind::Light;
    else if (dynamic_cast<Renderer*>(&_Component))
        kind = DrawnKind::Renderer;
    else if (dynamic_cast<ParticleSystem*>(&_Component))
        kind = DrawnKind::Particles;
    else if (dynamic_cast<BlobShadow*>(&_Component))
        kind = DrawnKind::Shadow;
    m_DrawnKinds.emplace(type, kind);
    return kind;
}

// Rebuilds the frame's lists; call it once a frame, before the first RenderCamera. Cameras only
// read the items, looks, particle draws, shadows and light gathered here, so several can draw from
// one gathering.
void GLScene::Gather(World& _World, RenderStats& _Stats)
{
    // Must come before the first call to Pose, since the drawn poses of renderers, shadows and
    // cameras depend on this frame's number and interpolation.
    m_Poses.BeginFrame(Time::frameCount(), Time::interpolation());
    m_Items.clear();
    m_Looks.clear();
    m_LookMaterials.clear();
    m_Instances.clear();
    m_ParticleDraws.clear();
    m_Shadows.clear();

    // One walk over the world's components sorts out what is drawn (each list in the world's order); the
    // hierarchy's activity is asked of those alone.
    m_ComponentScratch.clear();
    m_LightScratch.clear();
    m_RendererScratch.clear();
    m_ParticleScratch.clear();
    m_ShadowScratch.clear();
    _World.FindObjectsOfType(m_ComponentScratch, true);
    for (Component* c : m_ComponentScratch)
    {
        const DrawnKind kind = KindOfComponent(*c);
        if (kind == DrawnKind::None || !c->gameObject().activeInHierarchy())
            continue;
        // The plain static casts are sound because KindOfComponent found the kind with
        // dynamic_cast on the same type. A new kind needs both a cast there and a case here.
        switch (kind)
        {
        case DrawnKind::Light: m_LightScratch.push_back(static_cast<Light*>(c)); break;
        case DrawnKind::Renderer: m_RendererScratch.push_back(static_cast<Renderer*>(c)); break;
        case DrawnKind::Particles: m_ParticleScratch.push_back(static_cast<ParticleSystem*>(c)); break;
        case DrawnKind::Shadow: m_ShadowScratch.push_back(static_cast<BlobShadow*>(c)); break;
        case DrawnKind::None: break;
        }
    }

    // Only one light counts: the first enabled directional one in the world's order. Without one,
    // m_HasLight stays false and SetCameraUniforms puts the ambient colour in its place.
    m_HasLight = false;
    for (Light* light : m_LightScratch)
        if (light->enabled() && light->type() == LightType::Directional)
        {
            // A light whose direction comes out as zero shines straight down, so that the shaders
            // get a direction of some length.
            const Vector3 d = light->direction().normalized();
            m_LightDir = d.sqrMagnitude() > 0.0f ? d : Vector3::down();
            m_LightColor = light->color() * light->intensity();
            m_HasLight = true;
            break;
        }

    for (Renderer* r : m_RendererScratch)
        if (r->enabled() && r->shadowCastingMode() != ShadowCastingMode::ShadowsOnly)
            AddRenderer(*r, _Stats);

    for (ParticleSystem* p : m_ParticleScratch)
        if (p->enabled() && p->particleCount() > 0)
            AddParticles(*p, _Stats);

    for (BlobShadow* s : m_ShadowScratch)
        if (s->enabled() && s->visible() && s->currentOpacity() > 0.001f && s->currentRadius() > 0.0f)
        {
            // Under its character's drawn pose, not a simulated frame ahead of it.
            const Vector3 center =
                m_Poses.Pose(s->GetInstanceID(), Matrix4x4::Translate(s->center())).MultiplyPoint3x4(Vector3::zero());
            m_Shadows.push_back({center, s->currentRadius(), s->currentOpacity(), s->color(), s->gameObject().layer()});
        }
}

// Stores one instance for the renderer and one item for each submesh it draws. Culling is left to
// the cameras, because what is visible differs between them.
void GLScene::AddRenderer(Renderer& _Renderer, RenderStats& _Stats)
{
    const Mesh* mesh = _Renderer.renderMesh();
    if (!mesh || mesh->vertexCount() == 0 || mesh->subMeshCount() == 0)
        return;
    const Matrix4x4 model = m_Poses.Pose(_Renderer.GetInstanceID(), _Renderer.localToWorldMatrix());
    // The colour is not filled in here: submeshes share this instance but may have materials of
    // different tint. DrawItems sets it on its own copy for each item.
    GLInstance instance;
    bool mirrored = false;
    if (!NormalMatrix(model, instance.normal, mirrored))
        return; // scaled to nothing: nothing to see
    std::memcpy(instance.model, model.Data(), sizeof(instance.model));
    // Comes after the scale check, so a renderer flattened to nothing does not cause its mesh to
    // be prepared. The items keep the address of the result, so it must stay put until the frame
    // is drawn.
    const GLMeshGpu& gpu = m_Resources.PrepareMesh(*mesh, _Stats);

    // World box of the mesh's own box: centre moved, extents through the absolute matrix.
    const Vector3 center = model.MultiplyPoint3x4((gpu.localMin + gpu.localMax) * 0.5f);
    const Vector3 e = (gpu.localMax - gpu.localMin) * 0.5f;
    // Each world axis sums the absolute share of the three local half sizes, which gives the
    // tightest axis-aligned box around the turned one. Half sizes (2, 1, 0.5) turned 90 degrees
    // about z become (1, 2, 0.5).
    const Vector3 extents{std::fabs(model.m[0][0]) * e.x + std::fabs(model.m[1][0]) * e.y + std::fabs(model.m[2][0]) * e.z,
                          std::fabs(model.m[0][1]) * e.x + std::fabs(model.m[1][1]) * e.y + std::fabs(model.m[2][1]) * e.z,
                          std::fabs(model.m[0][2]) * e.x + std::fabs(model.m[1][2]) * e.y + std::fabs(model.m[2][2]) * e.z};
    const uint32_t instanceIndex = static_cast<uint32_t>(m_Instances.size());
    m_Instances.push_back(instance);

    const auto& materials = _Renderer.sharedMaterials();
    // At least one submesh is drawn even without materials, and no more than the mesh has. With
    // three submeshes, no materials draw one, two materials draw two, and five materials draw
    // three.
    const int count = std::min(std::max(static_cast<int>(materials.size()), 1), mesh->subMeshCount());
    for (int i = 0; i < count; ++i)
    {
        const Material* material = i < static_cast<int>(materials.size()) && materials[static_cast<size_t>(i)]
                                       ? materials[static_cast<size_t>(i)].get()
                                       : &m_DefaultMaterial;
        const SubMesh& sub = mesh->GetSubMesh(i);
        if (sub.indexCount <= 0)
            continue;
        Item item;
        item.mesh = &gpu;
        item.kind = KindOf(*material);
        item.look = LookOf(*material, item.kind);
        // The material that stands for the look, so that equal looks give equal pointers and
        // DrawItems binds them once. The item's own material is kept beside it in item.own for the
        // tint and the replacement tags.
        item.material = m_LookMaterials[item.look];
        item.features = static_cast<uint8_t>(FeaturesOf(m_Looks[item.look], gpu, model));
        item.own = material;
        item.indexStart = sub.indexStart;
        item.indexCount = sub.indexCount;
        item.layer = _Renderer.gameObject().layer();
        item.queue = material->renderQueue();
        item.sortingOrder = _Renderer.sortingOrder();
        item.transparent = DrawnTransparent(item.kind, *material);
        item.mirrored = mirrored;
        // This is the box of the whole mesh, shared by its submeshes. A submesh can be drawn while
        // it is itself out of view, but is not dropped because of the box while it is in view.
        item.boundsMin = center - extents;
        item.boundsMax = center + extents;
        item.instance = instanceIndex;
        m_Items.push_back(item);
    }
}

// Records the system but copies no particles; they are read when a camera draws them. A system
// with a usable mesh draws that mesh's first submesh for each particle, and one without draws
// quads.
void GLScene::AddParticles(ParticleSystem& _System, RenderStats& _Stats)
{
    ParticleDraw draw;
    draw.system = &_System;
    draw.material = _System.sharedMaterial() ? _System.sharedMaterial().get() : &m_DefaultParticleMaterial;
    draw.kind = KindOf(*draw.material);
    draw.look = LookOf(*draw.material, draw.kind);
    if (const MeshPtr& mesh = _System.renderMesh(); mesh && mesh->vertexCount() > 0 && mesh->subMeshCount() > 0)
    {
        draw.mesh = &m_Resources.PrepareMesh(*mesh, _Stats);
        draw.indexCount = mesh->GetSubMesh(0).indexCount;
    }
    draw.layer = _System.gameObject().layer();
    draw.queue = draw.material->renderQueue();
    draw.sortingOrder = _System.sortingOrder();
    // Used only to sort the system as a whole among other see-through things. Particles are not
    // sorted one by one, nor is the system culled against the view.
    draw.center = _System.transform().position();
    m_ParticleDraws.push_back(draw);
}

// Tests the one corner of the box that lies furthest along each plane's normal; if even that is
// behind, the whole box is. For the plane x + 5 >= 0 and a box from x = -8 to -6, the corner at -6
// gives -1 and the box is dropped. A box near a frustum corner may pass without being visible.
bool GLScene::Visible(const FrameCamera& _Camera, Vector3 _Min, Vector3 _Max) const
{
    for (const Vector4& p : _Camera.planes)
    {
        const Vector3 far{p.x >= 0.0f ? _Max.x : _Min.x, p.y >= 0.0f ? _Max.y : _Min.y, p.z >= 0.0f ? _Max.z : _Min.z};
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f)
            return false;
    }
    return true;
}

// Draws the gathered lists for one camera into its rectangle of the target. Gather must have run
// for this frame. The order of the passes matters: outlines and shadows need finished depth, and
// blended surfaces need everything behind them in place.
void GLScene::RenderCamera(Camera& _Camera, GLTargetSet& _Target, RenderStats& _Stats)
{
    _Camera.UpdateDepthTextures();
    FrameCamera fc;
    // Between simulated frames the view follows the camera's drawn pose: the latest view, moved by the
    // step from the latest pose back to the drawn one.
    const Transform& t = _Camera.transform();
    const Matrix4x4 latest = t.localToWorldMatrix();
    const Matrix4x4 drawn = m_Poses.Pose(t.GetInstanceID(), latest);
    fc.view = _Camera.worldToCameraMatrix();
    fc.position = t.position();
    fc.right = t.right();
    fc.up = t.up();
    fc.forward = t.forward();
    // When both poses are equal to the last bit, the camera's own view and axes are kept as they
    // are, which avoids an inverse and its rounding.
    if (std::memcmp(&drawn, &latest, sizeof drawn) != 0)
    {
        // Read from the right: a world point goes into the drawn camera's space, out again through
        // the latest pose, then through the latest view. With the camera drawn at x = 9 and the
        // latest pose at x = 10, a point at 9 is moved to 10, where the latest view has its
        // origin.
        fc.view = fc.view * latest * drawn.inverse();
        fc.position = drawn.MultiplyPoint3x4(Vector3::zero());
        fc.right = drawn.MultiplyVector(Vector3::right()).normalized();
        fc.up = drawn.MultiplyVector(Vector3::up()).normalized();
        fc.forward = drawn.MultiplyVector(Vector3::forward()).normalized();
    }
    fc.projection = _Camera.projectionMatrix();
    fc.viewProj = fc.projection * fc.view;
    fc.invViewProj = fc.viewProj.inverse();
    fc.nearPlane = _Camera.nearClipPlane();
    fc.farPlane = _Camera.farClipPlane();
    fc.orthographic = _Camera.orthographic();
    const Rect r = _Camera.pixelRect();
    fc.viewport[0] = static_cast<int>(std::lround(r.x));
    fc.viewport[1] = static_cast<int>(std::lround(r.y));
    // Keeps the rectangle from reaching past the target. On a target 800 wide, a rectangle
    // starting at 600 with width 400 is cut to 200. If nothing remains, the camera is skipped and
    // not counted.
    fc.viewport[2] = std::min(static_cast<int>(std::lround(r.width)), _Target.width - fc.viewport[0]);
    fc.viewport[3] = std::min(static_cast<int>(std::lround(r.height)), _Target.height - fc.viewport[1]);
    if (fc.viewport[2] <= 0 || fc.viewport[3] <= 0)
        return;
    // Fills the planes in pairs: left and right, bottom and top, near and far. They come from the
    // interpolated view, so culling agrees with what is drawn.
    for (int i = 0; i < 3; ++i)
    {
        fc.planes[i * 2] = PlaneFromRows(fc.viewProj, i, 1.0f);
        fc.planes[i * 2 + 1] = PlaneFromRows(fc.viewProj, i, -1.0f);
    }
    ++_Stats.cameras;

    glBindFramebuffer(GL_FRAMEBUFFER, _Target.sceneFbo);
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Attachment 0 takes the colour and attachment 1 the normals, both written by the opaque pass.
    glDrawBuffers(2, both);
    glViewport(fc.viewport[0], fc.viewport[1], fc.viewport[2], fc.viewport[3]);
    // Clearing a buffer ignores the viewport but obeys the scissor. Without it, a camera that
    // covers part of the target would wipe what others drew in the rest.
    glEnable(GL_SCISSOR_TEST);
    glScissor(fc.viewport[0], fc.viewport[1], fc.viewport[2], fc.viewport[3]);
    // Clears obey the write masks as well. A mask left off by earlier drawing would make them do
    // nothing, so both are switched on first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const float noNormal[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float farDepth = 1.0f;
    const CameraClearFlags flags = _Camera.clearFlags();
    // Depth and normals are cleared together, since the screen-space passes read them as a pair.
    // Nothing keeps both, so that the camera draws on into what is there. Colour is cleared only
    // for SolidColor; for Skybox the sky fills whatever no surface covers.
    if (flags != CameraClearFlags::Nothing)
    {
        glClearBufferfv(GL_COLOR, 1, noNormal);
        glClearBufferfv(GL_DEPTH, 0, &farDepth);
    }
    if (flags == CameraClearFlags::SolidColor)
    {
        const Color c = _Camera.backgroundColor();
        const float color[4] = {c.r, c.g, c.b, c.a};
        glClearBufferfv(GL_COLOR, 0, color);
    }
    const bool sky = flags == CameraClearFlags::Skybox;
    const bool replaced = !_Camera.replacementShader().empty();
    // Under a replacement shader the sky goes first, as the background of what may blend over it.
    if (sky && replaced)
        DrawSky(fc, _Stats);

    // DrawSky may have run just before and changes some of this state, so the opaque pass sets all
    // it depends on afresh.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // A replacement shader gives the plain geometry alone: shadows, outlines and the blended pass
    // are skipped, but the depth and normals copies are still made.
    if (replaced)
    {
        DrawReplacement(fc, _Camera, _Stats);
        glDisable(GL_SCISSOR_TEST);
        CopyDepthTextures(_Camera, fc, _Target);
        return;
    }
    DrawOpaque(fc, _Camera, _Stats);
    // Otherwise after the opaque geometry, on the far plane: only the pixels left uncovered pay for it, and
    // their normals are still the cleared none.
    if (sky)
    {
        const GLenum colorOnly[] = {GL_COLOR_ATTACHMENT0, GL_NONE};
        glDrawBuffers(2, colorOnly);
        DrawSky(fc, _Stats);
        glDrawBuffers(2, both);
    }

    // Shadows and outlines read the finished depth and normals, so they draw into colour alone. A camera
    // that cleared them and drew nothing opaque (one that only adds a few see-through things) has no
    // surface to outline or shade: the two full-screen reads would change no pixel.
    if (!m_Opaque.empty() || flags == CameraClearFlags::Nothing)
        DrawScreenSpacePasses(fc, _Camera, _Target, _Stats);

    // Transparent surfaces test against the scene's depth but leave depth and normals alone.
    glBindFramebuffer(GL_FRAMEBUFFER, _Target.sceneFbo);
    const GLenum colorOnly[] = {GL_COLOR_ATTACHMENT0, GL_NONE};
    glDrawBuffers(2, colorOnly);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawTransparent(fc, _Camera, _Stats);
    // The choice of draw buffers is remembered by the framebuffer itself, so it is put back to
    // both for the next user of sceneFbo. The depth mask goes back on for the same reason.
    glDrawBuffers(2, both);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Must come before the copy, because a blit is cut by the scissor of this camera's rectangle
    // while the copy fills a whole texture.
    glDisable(GL_SCISSOR_TEST);
    CopyDepthTextures(_Camera, fc, _Target);
}

void GLScene::DrawScreenSpacePasses(const FrameCamera& _Camera, const Camera& _Source, const GLTargetSet& _Target,
                                    RenderStats& _Stats)
{
    // Depth and normals are sampled here, and GL leaves the result undefined when a texture is
    // read while it is attached for drawing. That is why colorFbo is bound in place of sceneFbo.
    glBindFramebuffer(GL_FRAMEBUFFER, _Target.colorFbo);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The units follow SetTextureUnits: depth on 1, normals on 2. Unit 0 is made active again
    // afterwards.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _Target.depth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _Target.normals);
    glActiveTexture(GL_TEXTURE0);
    // Shadows go first, so that outlines are drawn over them and keep their colour. Both rely on
    // the blending and the disabled depth test set above.
    DrawShadows(_Camera, _Source, _Target, _Stats);
    DrawOutline(_Camera, _Stats);
    // Unbound again before the see-through pass returns to sceneFbo, so that its textures are not
    // left bound for sampling while they are being drawn to.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Covers the view with one triangle and uses the inverse view-projection to find the direction
// through each pixel. Depth writes are off, so the sky leaves the cleared depth as it is. Depth
// writes and culling are restored at the end.
void GLScene::DrawSky(const FrameCamera& _Camera, RenderStats& _Stats)
{
    // The cleared depth (1) passes, whatever was drawn nearer does not.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    m_Sky.Use();
    m_Sky.SetMatrix(Uniform::InvViewProj, _Camera.invViewProj.Data());
    SetRgbUniform(m_Sky, Uniform::SkyTop, RenderSettings::skyTop);
    SetRgbUniform(m_Sky, Uniform::SkyHorizon, RenderSettings::skyHorizon);
    SetRgbUniform(m_Sky, Uniform::SkyBottom, RenderSettings::skyBottom);
    m_Sky.Set(Uniform::Orthographic, _Camera.orthographic ? 1 : 0);
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_Stats.drawCalls;
    ++_Stats.triangles;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws the visible opaque items. The list in m_Opaque outlives the call, and RenderCamera checks
// it to decide whether the screen-space passes are worth running.
void GLScene::DrawOpaque(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats)
{
    m_Opaque.clear();
    for (uint32_t i = 0; i < m_Items.size(); ++i)
    {
        const Item& item = m_Items[i];
        if (!item.transparent && _Source.DrawsLayer(item.layer) && Visible(_Camera, item.boundsMin, item.boundsMax))
            m_Opaque.push_back(i);
    }
    // Grouped so that equal mesh and look sit together and draw as one instanced call.
    std::sort(m_Opaque.begin(), m_Opaque.end(), [this](uint32_t _A, uint32_t _B) {
        const Item& a = m_Items[_A];
        const Item& b = m_Items[_B];
        // Queue and sorting order come first because materials and renderers ask for them; the
        // remaining keys only bring together what DrawItems can merge. There is no sort by
        // distance, as the depth test settles what is in front.
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.look != b.look)
            return a.look < b.look;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.indexStart != b.indexStart)
            return a.indexStart < b.indexStart;
        // The two differ at this point, so this is true when only b is mirrored: unmirrored items
        // come first and the winding changes less often.
        if (a.mirrored != b.mirrored)
            return b.mirrored;
        if (a.features != b.features)
            return a.features < b.features;
        // The gathering index settles the last ties, so that equal items keep the same order from
        // frame to frame.
        return _A < _B;
    });
    DrawItems(_Camera, m_Opaque, nullptr, _Stats);
}

// Draws all visible items that carry the camera's replacement tag with a single shader,
// see-through ones included unless normals are asked for. It takes over m_Opaque as its list.
void GLScene::DrawReplacement(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats)
{
    ShaderKind kind = ShaderKind::Normals;
    if (!NameToKind(_Source.replacementShader(), kind))
    {
        if (m_ReportedShaders.insert(_Source.replacementShader()).second)
            Log::Error("Renderer: camera '" + _Source.gameObject().name() + "' asks for the unknown replacement shader '" +
                       _Source.replacementShader() + "'; it draws nothing");
        return;
    }
    // The normals pass has an opaque variant only: see-through surfaces leave no normal behind.
    const bool opaqueOnly = kind == ShaderKind::Normals;
    m_Opaque.clear();
    for (uint32_t i = 0; i < m_Items.size(); ++i)
    {
        const Item& item = m_Items[i];
        if (!_Source.DrawsLayer(item.layer) || !Visible(_Camera, item.boundsMin, item.boundsMax))
            continue;
        // The tag is read from the item's own material, since materials that share a look can
        // still differ in their tags. An empty answer leaves the item out.
        const std::string tag = item.own->GetTag(_Source.replacementTag());
        if (tag.empty() || (opaqueOnly && tag == "Transparent"))
            continue;
        m_Opaque.push_back(i);
    }
    std::sort(m_Opaque.begin(), m_Opaque.end(), [this](uint32_t _A, uint32_t _B) {
        const Item& a = m_Items[_A];
        const Item& b = m_Items[_B];
        if (a.look != b.look)
            return a.look < b.look;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.indexStart != b.indexStart)
            return a.indexStart < b.indexStart;
        return _A < _B;
    });
    // The default material is passed so that the replacement kind decides for the whole pass; the
    // items' own materials have no say in the blending.
    const bool blended = DrawnTransparent(kind, m_DefaultMaterial);
    if (blended)
    {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // One program serves items of mixed features, so it must be the variant that has them all.
    DrawItems(_Camera, m_Opaque, &MeshProgram(kind, MeshFeatures::All), _Stats);
    glDisable(GL_BLEND);
}

// Replaces the contents of the instance buffer with m_Upload. Only one batch exists at a time: the
// draws for it must be issued before the next upload.
void GLScene::UploadInstances()
{
    const size_t bytes = m_Upload.size() * sizeof(GLInstance);
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    // Orphan the old storage so that the driver need not wait for the previous pass's draws.
    if (bytes > m_InstanceCapacity)
        m_InstanceCapacity = std::max(bytes, m_InstanceCapacity * 2);
    // Passing no data gives the buffer fresh storage of the full capacity. The capacity at least
    // doubles when it grows and does not shrink: at 4096 bytes, a need of 5000 makes it 8192,
    // while a need of 20000 makes it 20000.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_Upload.data());
}

// The instanced draw call takes no first instance, so the attributes are pointed at the start of
// the run instead. The mesh's vertex array must be bound; enabling the attributes and their
// per-instance step are expected to be part of it already.
void GLScene::BindInstances(size_t _FirstInstance) const
{
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const size_t base = _FirstInstance * sizeof(GLInstance);
    // A matrix attribute takes one location per column: 4 to 7 for the model at 16 bytes apiece,
    // then 8 to 10 for the normal matrix at 12, and 11 for the colour. The locations must match
    // the mesh vertex shader.
    for (GLuint c = 0; c < 4; ++c)
        PointFloatAttribute(4 + c, 4, sizeof(GLInstance), base + offsetof(GLInstance, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c)
        PointFloatAttribute(8 + c, 3, sizeof(GLInstance), base + offsetof(GLInstance, normal) + c * 3 * sizeof(float));
    PointFloatAttribute(11, 4, sizeof(GLInstance), base + offsetof(GLInstance, color));
}


// Uniform values belong to the program, so this has to run again whenever another program is taken
// into use, and for each camera.
void GLScene::SetCameraUniforms(const GLProgram& _Program, const FrameCamera& _Camera) const
{
    _Program.SetMatrix(Uniform::ViewProj, _Camera.viewProj.Data());
    _Program.SetMatrix(Uniform::View, _Camera.view.Data());
    _Program.SetMatrix(Uniform::InvViewProj, _Camera.invViewProj.Data());
    _Program.Set(Uniform::CameraPos, _Camera.position.x, _Camera.position.y, _Camera.position.z);
    _Program.Set(Uniform::CameraRight, _Camera.right.x, _Camera.right.y, _Camera.right.z);
    _Program.Set(Uniform::CameraUp, _Camera.up.x, _Camera.up.y, _Camera.up.z);
    _Program.Set(Uniform::LightDir, m_LightDir.x, m_LightDir.y, m_LightDir.z);
    // Without a directional light everything takes the ambient colour, flat but readable.
    SetRgbUniform(_Program, Uniform::LightColor, m_HasLight ? m_LightColor : RenderSettings::ambientLight);
    SetRgbUniform(_Program, Uniform::AmbientSky, RenderSettings::ambientLight);
    SetRgbUniform(_Program, Uniform::AmbientGround, RenderSettings::ambientLight * 0.8f);
    _Program.Set(Uniform::Ramp, c_Ramp[0], c_Ramp[1], c_Ramp[2], c_Ramp[3]);
    _Program.Set(Uniform::NearFar, _Camera.nearPlane, _Camera.farPlane);
    _Program.Set(Uniform::Orthographic, _Camera.orthographic ? 1 : 0);
    SetRgbUniform(_Program, Uniform::SkyTop, RenderSettings::skyTop);
    SetRgbUniform(_Program, Uniform::SkyHorizon, RenderSettings::skyHorizon);
    SetRgbUniform(_Program, Uniform::SkyBottom, RenderSettings::skyBottom);
    // The third value is a switch of its own, because the program with all features also draws
    // when fog is off.
    _Program.Set(Uniform::Fog, RenderSettings::fogStart, RenderSettings::fogEnd, RenderSettings::fog ? 1.0f : 0.0f,
                 0.0f);
    SetRgbUniform(_Program, Uniform::FogColor, RenderSettings::fogColor);
}

// Returns 0 for an empty slot, which BindMaterial takes as the sign to use a default texture.
GLuint GLScene::ResolveTexture(const TextureSlot& _Slot)
{
    if (_Slot.texture)
        return m_Resources.PrepareTexture(*_Slot.texture);
    if (_Slot.renderTexture)
        return m_Resources.SampledTexture(*_Slot.renderTexture);
    return 0;
}

// The material usually stands for its whole look, so the colour set here may belong to another
// item. The colour of each item travels in its instance instead.
void GLScene::BindMaterial(const GLProgram& _Program, const Material& _Material, ShaderKind _Kind)
{
    const MaterialProperty* color = FindProperty(_Material, "_Color");
    const MaterialProperty* emission = FindProperty(_Material, "_EmissionColor");
    const MaterialProperty* texture = FindProperty(_Material, "_MainTex");
    const MaterialProperty* st = FindProperty(_Material, "_MainTex_ST");
    const Vector4 c = color ? color->value : Vector4{1, 1, 1, 1};
    const Vector4 e = emission ? emission->value : Vector4{0, 0, 0, 0};
    const Vector4 s = st ? st->value : Vector4{1, 1, 0, 0};
    _Program.Set(Uniform::Color, c.x, c.y, c.z, c.w);
    _Program.Set(Uniform::Emission, e.x, e.y, e.z, e.w);
    _Program.Set(Uniform::MainTexST, s.x, s.y, s.z, s.w);
    // Something is bound in every case, so that a material without a texture does not sample the
    // one left by the previous draw.
    GLuint name = texture ? ResolveTexture(texture->texture) : 0;
    if (!name)
        name = _Kind == ShaderKind::Particle ? m_Resources.softDisc() : m_Resources.white();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    if (_Kind == ShaderKind::Ring)
    {
        // Without "_Angle" the ring is drawn whole (its background); "_Source" is the ring's centre.
        const MaterialProperty* angle = FindProperty(_Material, "_Angle");
        const MaterialProperty* source = FindProperty(_Material, "_Source");
        _Program.Set(Uniform::Angle, angle ? angle->value.x : c_FullRingAngle);
        const Vector4 o = source ? source->value : Vector4{0, 0, 0, 0};
        _Program.Set(Uniform::Source, o.x, o.y, o.z, o.w);
    }
}

// Draws the items in the order given and merges neighbours that need the same state into one
// instanced call. It does not sort, so blended items keep their order, and merging is only as good
// as the caller's grouping.
void GLScene::DrawItems(const FrameCamera& _Camera, const std::vector<uint32_t>& _Order, const GLProgram* _Override,
                        RenderStats& _Stats)
{
    if (_Order.empty())
        return;
    // Filled in step with _Order: slot k of the buffer belongs to _Order[k]. That is why the start
    // of a run can be passed to BindInstances as it is.
    m_Upload.clear();
    for (uint32_t index : _Order)
    {
        const Item& item = m_Items[index];
        m_Upload.push_back(m_Instances[item.instance]);
        CopyTint(*item.own, m_Upload.back().color);
    }
    UploadInstances();

    const GLProgram* program = nullptr;
    const Material* material = nullptr;
    bool offset = false;
    size_t i = 0;
    while (i < _Order.size())
    {
        const Item& a = m_Items[_Order[i]];
        // Finds the end of the run that starts at i. For items A A B B B the calls cover slots 0
        // to 1 and then 2 to 4.
        size_t j = i + 1;
        while (j < _Order.size())
        {
            const Item& b = m_Items[_Order[j]];
            if (b.mesh != a.mesh || b.look != a.look || b.indexStart != a.indexStart ||
                b.indexCount != a.indexCount || b.mirrored != a.mirrored || b.features != a.features)
                break;
            ++j;
        }
        // Asking for a variant may build it, which changes the program in use. A newly built one
        // cannot equal the current program, so the comparison below puts it in use with its
        // uniforms; a failed build changes nothing.
        const GLProgram& wanted = _Override ? *_Override : MeshProgram(a.kind, a.features);
        if (&wanted != program)
        {
            program = &wanted;
            program->Use();
            SetCameraUniforms(*program, _Camera);
            // Forgets the material, as its uniforms were set on the previous program and the new
            // one has not seen them.
            material = nullptr;
        }
        if (a.material != material)
        {
            material = a.material;
            BindMaterial(*program, *material, a.kind);
        }
        // Shadow decals sit on the floor: pull them forward so they never flicker into it.
        const bool wantOffset = !_Override && a.kind == ShaderKind::Shadow;
        if (wantOffset != offset)
        {
            offset = wantOffset;
            if (offset)
            {
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Negative values move the depth towards the viewer. The change is tracked in
                // offset, so the GL state is touched only when a run differs from the last.
                glPolygonOffset(-1.0f, -4.0f);
            }
            else
                glDisable(GL_POLYGON_OFFSET_FILL);
        }
        // The shader gets the mesh's box as centre and half size. The fourth value is 1 when the
        // mesh has no texture coordinates and 0 when it has them.
        if (a.kind == ShaderKind::Shadow && !_Override)
        {
            const Vector3 c = (a.mesh->localMin + a.mesh->localMax) * 0.5f;
            const Vector3 e = (a.mesh->localMax - a.mesh->localMin) * 0.5f;
            program->Set(Uniform::LocalCenter, c.x, c.y, c.z, a.mesh->hasUvs ? 0.0f : 1.0f);
            program->Set(Uniform::LocalExtent, e.x, e.y, e.z);
        }
        // Front faces are clockwise here. A mirroring transform reverses the winding on screen, so
        // the rule is reversed with it; otherwise culling would remove the outside and show the
        // inside. Mirrored and plain items cannot share a call for this reason.
        glFrontFace(a.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(a.mesh->vao);
        BindInstances(i);
        const GLsizei instances = static_cast<GLsizei>(j - i);
        // The index offset is in bytes: a submesh starting at index 36 with 2-byte indices begins
        // at byte 72.
        glDrawElementsInstanced(GL_TRIANGLES, a.indexCount, a.mesh->indexType,
                                reinterpret_cast<void*>(static_cast<size_t>(a.indexStart) * a.mesh->indexSize),
                                instances);
        ++_Stats.drawCalls;
        _Stats.triangles += static_cast<int64_t>(a.indexCount / 3) * instances;
        _Stats.vertices += static_cast<int64_t>(a.mesh->vertexBytes / sizeof(GLMeshVertex)) * instances;
        i = j;
    }
    if (offset)
        glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

// Draws one box per blob shadow, in a single call, and shades the surfaces found inside it from
// the depth texture. Needs the state and textures set up by DrawScreenSpacePasses.
void GLScene::DrawShadows(const FrameCamera& _Camera, const Camera& _Source, const GLTargetSet& _Target,
                          RenderStats& _Stats)
{
    m_ShadowData.clear();
    int count = 0;
    for (const ShadowDraw& s : m_Shadows)
    {
        if (!_Source.DrawsLayer(s.layer))
            continue;
        // The box reaches a little above and below the floor, to catch tiles lifted by a wave.
        const float halfHeight = std::max(0.6f, s.radius * 0.75f);
        // The half height is three quarters of the radius but at least 0.6: a radius of 0.4 gives
        // 0.6, a radius of 2 gives 1.5. The culling box and the drawn box use the same values.
        const Vector3 e{s.radius, halfHeight, s.radius};
        if (!Visible(_Camera, s.center - e, s.center + e))
            continue;
        const float data[c_ShadowFloats] = {s.center.x, s.center.y, s.center.z, s.radius,  halfHeight,
                                            s.opacity,  s.color.r,  s.color.g,  s.color.b, s.color.a};
        m_ShadowData.insert(m_ShadowData.end(), data, data + c_ShadowFloats);
        ++count;
    }
    if (count == 0)
        return;
    const size_t bytes = m_ShadowData.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m_ShadowBuffer);
    if (bytes > m_ShadowCapacity)
        m_ShadowCapacity = std::max(bytes, m_ShadowCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ShadowCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_ShadowData.data());

    m_BlobShadow.Use();
    m_BlobShadow.SetMatrix(Uniform::ViewProj, _Camera.viewProj.Data());
    m_BlobShadow.SetMatrix(Uniform::InvViewProj, _Camera.invViewProj.Data());
    m_BlobShadow.SetMatrix(Uniform::View, _Camera.view.Data());
    m_BlobShadow.Set(Uniform::NearFar, _Camera.nearPlane, _Camera.farPlane);
    m_BlobShadow.Set(Uniform::ScreenSize, static_cast<float>(_Camera.viewport[0]), static_cast<float>(_Camera.viewport[1]),
                     static_cast<float>(_Camera.viewport[2]), static_cast<float>(_Camera.viewport[3]));
    // ScreenSize carries this camera's rectangle, but the texel size comes from the whole target,
    // because the depth texture covers all of it.
    m_BlobShadow.Set(Uniform::TexelSize, 1.0f / static_cast<float>(_Target.width), 1.0f / static_cast<float>(_Target.height));
    // The back faces of each box: every covered pixel once, even with the camera inside a box.
    glEnable(GL_CULL_FACE);
    // Works only with the depth test off, as the caller leaves it: the far sides of a box mostly
    // lie below the floor and would be hidden by it.
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glBindVertexArray(m_ShadowVao);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, count);
    glBindVertexArray(0);
    glCullFace(GL_BACK);
    ++_Stats.drawCalls;
    _Stats.triangles += 12 * count;
    _Stats.blobShadows += count;
}

// Lays the lines over the whole view in one full-screen triangle, working from the depth and
// normals bound by DrawScreenSpacePasses and using its blending.
void GLScene::DrawOutline(const FrameCamera& _Camera, RenderStats& _Stats)
{
    m_Outline.Use();
    m_Outline.Set(Uniform::NearFar, _Camera.nearPlane, _Camera.farPlane);
    SetColorUniform(m_Outline, Uniform::OutlineColor, c_OutlineColor);
    // Two pixels on a phone-sized view, more on big ones, so that the lines keep their weight.
    m_Outline.Set(Uniform::OutlineWidth, std::max(1.0f, std::round(static_cast<float>(_Camera.viewport[3]) / 480.0f)));
    // The width above is one pixel for each 480 of view height, rounded, and at least 1: a height
    // of 960 gives 2, 1080 also gives 2, and 200 gives 1.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    ++_Stats.drawCalls;
    ++_Stats.triangles;
}

// Puts blended meshes and particle systems into one common order and draws them from back to
// front. Neighbours are merged only where that leaves the order as it is.
void GLScene::DrawTransparent(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats)
{
    m_Transparent.clear();
    // Depth along the view direction, not the straight distance to the camera, so things side by
    // side on a plane facing the camera count as equally far.
    const auto distance = [&](Vector3 _P) { return Vector3::Dot(_P - _Camera.position, _Camera.forward); };
    for (uint32_t i = 0; i < m_Items.size(); ++i)
    {
        const Item& item = m_Items[i];
        if (item.transparent && _Source.DrawsLayer(item.layer) && Visible(_Camera, item.boundsMin, item.boundsMax))
            m_Transparent.push_back({i, distance((item.boundsMin + item.boundsMax) * 0.5f)});
    }
    for (uint32_t i = 0; i < m_ParticleDraws.size(); ++i)
        if (_Source.DrawsLayer(m_ParticleDraws[i].layer))
            m_Transparent.push_back({i | c_ParticleBit, distance(m_ParticleDraws[i].center)});
    if (m_Transparent.empty())
        return;
    const auto queueOf = [this](const SortEntry& _E) {
        return _E.index & c_ParticleBit ? m_ParticleDraws[_E.index & ~c_ParticleBit].queue : m_Items[_E.index].queue;
    };
    const auto orderOf = [this](const SortEntry& _E) {
        return _E.index & c_ParticleBit ? m_ParticleDraws[_E.index & ~c_ParticleBit].sortingOrder
                                        : m_Items[_E.index].sortingOrder;
    };
    // Queue, then sorting order, then far to near (ties in gathering order, so frames agree).
    std::sort(m_Transparent.begin(), m_Transparent.end(), [&](const SortEntry& _A, const SortEntry& _B) {
        const int qa = queueOf(_A), qb = queueOf(_B);
        if (qa != qb)
            return qa < qb;
        const int oa = orderOf(_A), ob = orderOf(_B);
        if (oa != ob)
            return oa < ob;
        if (_A.distance != _B.distance)
            return _A.distance > _B.distance;
        // Item indices lack the top bit, so at equal distance meshes come before particles.
        return _A.index < _B.index;
    });

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Collects mesh items that follow one another, to be drawn together once a particle system or
    // the end is reached. For item 4, item 7, particles 2, item 1, the calls are items 4 and 7,
    // then the particles, then item 1.
    m_TransparentRun.clear();
    size_t k = 0;
    while (k < m_Transparent.size())
    {
        const SortEntry& e = m_Transparent[k];
        if (!(e.index & c_ParticleBit))
        {
            m_TransparentRun.push_back(e.index);
            ++k;
            continue;
        }
        // The meshes collected so far lie behind this system and must be drawn first. With an
        // empty run the call returns at once.
        DrawItems(_Camera, m_TransparentRun, nullptr, _Stats);
        m_TransparentRun.clear();
        const ParticleDraw& first = m_ParticleDraws[e.index & ~c_ParticleBit];
        if (first.mesh)
        {
            DrawParticleMeshes(_Camera, first, _Stats);
            ++k;
            continue;
        }
        // Quads of one look and colour that follow one another in the order draw as one call, in that
        // order, so that they blend as they would one system at a time.
        size_t end = k + 1;
        while (end < m_Transparent.size() && (m_Transparent[end].index & c_ParticleBit))
        {
            const ParticleDraw& next = m_ParticleDraws[m_Transparent[end].index & ~c_ParticleBit];
            // One call can hold only one set of material uniforms. The look leaves out the colour,
            // so the tint is compared separately.
            if (next.mesh || next.look != first.look || !SameVector(TintOf(*next.material), TintOf(*first.material)))
                break;
            ++end;
        }
        DrawParticleQuads(_Camera, k, end, _Stats);
        k = end;
    }
    // Draws the meshes that came after the last particle system.
    DrawItems(_Camera, m_TransparentRun, nullptr, _Stats);
    m_TransparentRun.clear();
}

// Draws a system's particles as copies of its mesh in one call. It reuses m_Upload and the
// instance buffer, which is possible because DrawItems has issued its draws before this runs.
void GLScene::DrawParticleMeshes(const FrameCamera& _Camera, const ParticleDraw& _Draw, RenderStats& _Stats)
{
    const std::vector<Particle>& particles = _Draw.system->particles();
    if (particles.empty())
        return;
    const Matrix4x4 toWorld = _Draw.system->simulationToWorldMatrix();
    _Stats.particles += static_cast<int>(particles.size());
    // Mesh particles: one instance each, spun around the view axis and scaled by their size.
    m_Upload.clear();
    for (const Particle& p : particles)
    {
        const Quaternion spin = Quaternion::AngleAxis(p.rotation, _Camera.forward);
        const Matrix4x4 m = Matrix4x4::TRS(toWorld.MultiplyPoint3x4(p.position), spin, Vector3::one() * p.size);
        GLInstance instance;
        bool mirrored = false;
        // A particle of size zero has no normal matrix and is left out, so fewer instances may be
        // drawn than the statistics count as particles.
        if (!NormalMatrix(m, instance.normal, mirrored))
            continue;
        std::memcpy(instance.model, m.Data(), sizeof(instance.model));
        CopyTint(*_Draw.material, instance.color);
        m_Upload.push_back(instance);
    }
    if (m_Upload.empty())
        return;
    UploadInstances();
    // Spun and sized each their own way: the whole shader, whatever a particle's size does to its normals.
    const GLProgram& program = MeshProgram(_Draw.kind, MeshFeatures::All);
    program.Use();
    SetCameraUniforms(program, _Camera);
    BindMaterial(program, *_Draw.material, _Draw.kind);
    glBindVertexArray(_Draw.mesh->vao);
    BindInstances(0);
    const GLsizei drawn = static_cast<GLsizei>(m_Upload.size());
    glDrawElementsInstanced(GL_TRIANGLES, _Draw.indexCount, _Draw.mesh->indexType, nullptr, drawn);
    glBindVertexArray(0);
    ++_Stats.drawCalls;
    _Stats.triangles += static_cast<int64_t>(_Draw.indexCount / 3) * drawn;
}

// Packs the quads of all systems in the range [_First, _End) of m_Transparent into one buffer and
// draws them together. Every entry in the range must be a particle entry without a mesh, as
// DrawTransparent makes sure.
void GLScene::DrawParticleQuads(const FrameCamera& _Camera, size_t _First, size_t _End, RenderStats& _Stats)
{
    m_ParticleData.clear();
    GLsizei count = 0;
    for (size_t k = _First; k < _End; ++k)
    {
        const ParticleDraw& draw = m_ParticleDraws[m_Transparent[k].index & ~c_ParticleBit];
        const std::vector<Particle>& particles = draw.system->particles();
        const Matrix4x4 toWorld = draw.system->simulationToWorldMatrix();
        for (const Particle& p : particles)
        {
            // Positions go to world space here because each system may simulate in its own space,
            // and the single draw call has no matrix per system.
            const Vector3 w = toWorld.MultiplyPoint3x4(p.position);
            const float data[c_ParticleFloats] = {w.x, w.y, w.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a, p.rotation};
            m_ParticleData.insert(m_ParticleData.end(), data, data + c_ParticleFloats);
        }
        count += static_cast<GLsizei>(particles.size());
    }
    if (count == 0)
        return;
    _Stats.particles += count;
    // The first system's material serves for all, since the range holds only systems of equal look
    // and tint.
    const ParticleDraw& first = m_ParticleDraws[m_Transparent[_First].index & ~c_ParticleBit];
    const size_t bytes = m_ParticleData.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m_ParticleBuffer);
    if (bytes > m_ParticleCapacity)
        m_ParticleCapacity = std::max(bytes, m_ParticleCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ParticleCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_ParticleData.data());

    m_Particle.Use();
    m_Particle.SetMatrix(Uniform::ViewProj, _Camera.viewProj.Data());
    m_Particle.Set(Uniform::CameraRight, _Camera.right.x, _Camera.right.y, _Camera.right.z);
    m_Particle.Set(Uniform::CameraUp, _Camera.up.x, _Camera.up.y, _Camera.up.z);
    // The kind is fixed to Particle whatever the material names, so that a system without a
    // texture gets the soft disc and not plain white.
    BindMaterial(m_Particle, *first.material, ShaderKind::Particle);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_ParticleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    ++_Stats.drawCalls;
    _Stats.triangles += 2 * count;
}

// Fills the camera's depth and normals textures from what it has just drawn, if it has any. The
// scissor test must be off. Without such textures it returns with the camera's framebuffer still
// bound, so later code should bind its own.
void GLScene::CopyDepthTextures(Camera& _Camera, const FrameCamera& _Frame, const GLTargetSet& _Target)
{
    RenderTexture* depth = _Camera.depthTexture();
    RenderTexture* normals = _Camera.depthNormalsTexture();
    if (!depth && !normals)
        return;
    const int* v = _Frame.viewport;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _Target.sceneFbo);
    if (depth)
        if (GLTargetSet* t = m_Resources.PrepareRenderTexture(*depth))
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->sceneFbo);
            // Stretches the camera's rectangle over the whole texture. GL accepts only nearest
            // filtering for depth, as blended depths would belong to no surface.
            glBlitFramebuffer(v[0], v[1], v[0] + v[2], v[1] + v[3], 0, 0, t->width, t->height, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
        }
    if (normals)
        if (GLTargetSet* t = m_Resources.PrepareRenderTexture(*normals))
        {
            // Unpacked from the scene's surfaces, the camera's view stretched over the whole texture.
            glBindFramebuffer(GL_FRAMEBUFFER, t->colorFbo);
            // Viewport and scissor are not put back, as RenderCamera sets both for each camera.
            // Culling and the depth test are switched on again below.
            glViewport(0, 0, t->width, t->height);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glDisable(GL_SCISSOR_TEST);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, _Target.normals);
            m_NormalsCopy.Use();
            m_NormalsCopy.Set(Uniform::NearFar, _Frame.nearPlane, _Frame.farPlane);
            m_NormalsCopy.Set(Uniform::ScreenSize, static_cast<float>(v[0]), static_cast<float>(v[1]),
                              static_cast<float>(v[2]), static_cast<float>(v[3]));
            m_NormalsCopy.Set(Uniform::TexelSize, 1.0f / static_cast<float>(t->width), 1.0f / static_cast<float>(t->height));
            glBindVertexArray(m_EmptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            glEnable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            // The normals also go out under the name the game's shaders read them by.
            static const std::string published = "_CameraDepthNormalsTexture", alias = "_CameraNormalsTexture";
            Shader::SetGlobalTexture(alias, Shader::GetGlobalTexture(published));
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
