/*
 * Builds, refreshes and frees the GL objects behind meshes, textures and render targets. A Prepare
 * call finds the GPU object in the resource's slot or creates it, compares its version with the
 * resource's, and does the upload or rebuild only when they differ. GPU objects keep a weak
 * context token, and their destructors delete GL names only while that token lives. Mesh uploads
 * pass through scratch vectors shared by all meshes, so these hold only the latest upload. The
 * functions need the context to be current and change its bindings, so callers bind what they need
 * afterwards.
 */
#include "engine/render/gl/GLResources.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
uint8_t ToByte(float _V) { return static_cast<uint8_t>(std::lround(std::clamp(_V, 0.0f, 1.0f) * 255.0f)); }

// Null pixels reserve storage with undefined contents, which is how render targets are made; they
// have to be cleared or drawn before they are read. The new texture stays bound.
GLuint MakeTexture(int _Width, int _Height, GLenum _InternalFormat, GLenum _Format, GLenum _Type, GLint _Filter,
                   const void* _Pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(_InternalFormat), _Width, _Height, 0, _Format, _Type, _Pixels);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this line
    // the texture would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Blended with weights that sum to 1, normals of lengths at least L whose pairs never part by a right angle
// keep at least L / sqrt(3) (the weights' squares sum to a third or more, and no cross term is negative).
float NormalReach(const std::vector<GLMeshVertex>& _Vertices, const std::vector<int>& _Triangles)
{
    const auto normal = [&](int _I) {
        const float* n = _Vertices[static_cast<size_t>(_I)].normal;
        return Vector3{n[0], n[1], n[2]};
    };
    // The largest float stands for no triangle seen yet; a mesh without triangles ends with it and
    // returns 0.
    float reach = std::numeric_limits<float>::max();
    for (size_t t = 0; t + 2 < _Triangles.size(); t += 3)
    {
        const int i0 = _Triangles[t], i1 = _Triangles[t + 1], i2 = _Triangles[t + 2];
        const int count = static_cast<int>(_Vertices.size());
        // One index outside the vertices gives 0 for the whole mesh, before normal() could read
        // past the array.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count)
            return 0.0f;
        const Vector3 a = normal(i0), b = normal(i1), c = normal(i2);
        // A zero-length normal has a dot product of 0 with its neighbours and so ends here too.
        if (Vector3::Dot(a, b) <= 0.0f || Vector3::Dot(b, c) <= 0.0f || Vector3::Dot(a, c) <= 0.0f)
            return 0.0f;
        // The shortest corner decides: three unit normals give 1 / 1.732, about 0.577, and a
        // corner of length 0.5 lowers that to about 0.289.
        reach = std::min(reach, std::min({a.magnitude(), b.magnitude(), c.magnitude()}) / std::sqrt(3.0f));
    }
    return reach == std::numeric_limits<float>::max() ? 0.0f : reach;
}

// Vertex attributes 4..11 read the instance buffer; the renderer points them at each batch's slice.
void SetUpInstanceAttributes()
{
    // Eight attributes match GLInstance: four columns of the model matrix, three of the normal
    // matrix and one colour. The settings are stored in the bound vertex array, so the mesh's own
    // must be bound when this is called.
    for (GLuint i = 4; i <= 11; ++i)
    {
        glEnableVertexAttribArray(i);
        // A divisor of 1 moves to the next entry once per instance instead of once per vertex.
        glVertexAttribDivisor(i, 1);
    }
}
} // namespace

GLMeshGpu::~GLMeshGpu()
{
    // The names vanished with their context; deleting the same numbers now could hit objects of a
    // newer one.
    if (m_Token.expired())
        return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
}

GLTextureGpu::~GLTextureGpu()
{
    if (!m_Token.expired())
        glDeleteTextures(1, &texture);
}

GLTargetSet::~GLTargetSet() { Release(); }

// May be called repeatedly: GL ignores deletes of name 0, and a set that never had a context holds
// an expired token and makes no GL calls. Zeroing sceneFbo is what makes the next Ensure rebuild.
void GLTargetSet::Release()
{
    if (!m_Token.expired())
    {
        const GLuint textures[] = {color, normals, depth};
        glDeleteTextures(3, textures);
        const GLuint fbos[] = {sceneFbo, colorFbo};
        glDeleteFramebuffers(2, fbos);
    }
    color = normals = depth = sceneFbo = colorFbo = 0;
    width = height = 0;
    colorFormat = depthFormat = 0;
}

bool GLTargetSet::Ensure(int _Width, int _Height, GLenum _ColorFormat, GLint _Filter, ContextToken _Token,
                         GLenum _DepthFormat)
{
    // The filter and the token are not compared, so a caller that changes only the filter must
    // Release first, as PrepareRenderTexture does on a new version.
    if (sceneFbo && width == _Width && height == _Height && colorFormat == _ColorFormat && depthFormat == _DepthFormat)
        return true;
    // The old names belong to the old token, so they are released before m_Token is replaced.
    Release();
    m_Token = std::move(_Token);
    width = _Width;
    height = _Height;
    colorFormat = _ColorFormat;
    depthFormat = _DepthFormat;
    // No pixels are passed, but the transfer type still has to suit the internal format, which
    // OpenGL ES checks strictly; the depth type below follows the same rule.
    const GLenum type = _ColorFormat == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
    color = MakeTexture(_Width, _Height, _ColorFormat, GL_RGBA, type, _Filter, nullptr);
    normals = MakeTexture(_Width, _Height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, nullptr);
    const GLenum depthType = _DepthFormat == GL_DEPTH_COMPONENT32F ? GL_FLOAT : GL_UNSIGNED_INT;
    depth = MakeTexture(_Width, _Height, _DepthFormat, GL_DEPTH_COMPONENT, depthType, GL_NEAREST, nullptr);

    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, normals, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // Draw buffers are stored per framebuffer and start with attachment 0 alone; without this the
    // normals would never be written.
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    const GLenum sceneStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    // Attaches the same colour texture, so passes drawn here land on top of what sceneFbo drew.
    // With no depth attached, the depth test passes everywhere.
    glGenFramebuffers(1, &colorFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, colorFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    const GLenum colorStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves framebuffer 0 bound after a rebuild, so callers bind the target themselves before
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (sceneStatus != GL_FRAMEBUFFER_COMPLETE || colorStatus != GL_FRAMEBUFFER_COMPLETE)
    {
        Log::Error("Renderer: a " + std::to_string(_Width) + " x " + std::to_string(_Height) +
                   " render target is incomplete (status " + std::to_string(sceneStatus) + ", " +
                   std::to_string(colorStatus) + ")");
        // Clearing the names makes the next call try again; otherwise the size test above would
        // accept the incomplete target.
        Release();
        return false;
    }
    return true;
}

// Creates its two textures straight away, so the context must already be current.
GLResources::GLResources(ContextToken _Token) : m_Token(std::move(_Token))
{
    const uint8_t white[4] = {255, 255, 255, 255};
    m_White = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, white);

    constexpr int size = 32;
    // Starts every byte at 255, so the colour is white throughout and the loop writes only alpha.
    std::vector<uint8_t> disc(size * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Maps pixel centres to -1..1, which keeps the spot symmetric: x = 0 gives -0.96875
            // and x = 31 gives 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to a radius of 0.6, fading to nothing at 1, so the corners are empty. The
            // smoothstep below eases both ends: r = 0.9 gives a = 0.25, then 0.15625, stored as
            // 40.
            const float a = std::clamp((1.0f - r) * 2.5f, 0.0f, 1.0f);
            disc[static_cast<size_t>((y * size + x) * 4 + 3)] = ToByte(a * a * (3.0f - 2.0f * a));
        }
    m_SoftDisc = MakeTexture(size, size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, disc.data());
}

GLResources::~GLResources()
{
    if (m_Token.expired())
        return;
    glDeleteTextures(1, &m_White);
    glDeleteTextures(1, &m_SoftDisc);
}

// Makes the vertex array and buffers once, then refills them when the mesh's version changes,
// measuring bounds, uv spread and normal reach on the way. The returned reference belongs to the
// mesh's GPU slot and ends when that slot is reset.
GLMeshGpu& GLResources::PrepareMesh(const Mesh& _Mesh, RenderStats& _Stats)
{
    GLMeshGpu* gpu = _Mesh.gpu().As<GLMeshGpu>();
    if (gpu && !gpu->MadeIn(m_Token))
    {
        _Mesh.gpu().Reset(); // a resource that outlived an earlier window: upload it afresh
        gpu = nullptr;
    }
    if (!gpu)
    {
        auto made = std::make_unique<GLMeshGpu>(m_Token);
        // The plain pointer stays valid after the unique_ptr is moved into the slot, because only
        // the ownership changes hands.
        gpu = made.get();
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vertexBuffer);
        glGenBuffers(1, &gpu->indexBuffer);
        glBindVertexArray(gpu->vao);
        // glVertexAttribPointer records the buffer bound at that moment, so the vertex buffer must
        // be bound before the attributes are described.
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GLMeshVertex),
                              reinterpret_cast<void*>(offsetof(GLMeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GLMeshVertex),
                              reinterpret_cast<void*>(offsetof(GLMeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GLMeshVertex),
                              reinterpret_cast<void*>(offsetof(GLMeshVertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalised, so the shader receives the bytes 0..255 as 0..1.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GLMeshVertex),
                              reinterpret_cast<void*>(offsetof(GLMeshVertex, color)));
        SetUpInstanceAttributes();
        // The index buffer binding is part of the vertex array's state, so it is made before the
        // array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
        glBindVertexArray(0);
        _Mesh.gpu().Set(std::move(made));
    }
    if (gpu->version == _Mesh.version())
        return *gpu;
    gpu->version = _Mesh.version();
    ++_Stats.meshUploads;

    const auto& positions = _Mesh.vertices();
    const auto& normals = _Mesh.normals();
    const auto& uvs = _Mesh.uv();
    const auto& colors = _Mesh.colors();
    const size_t count = positions.size();
    // An optional array counts only when it has one entry per vertex; with 4 vertices and 3
    // normals, all four get the up vector. Missing uvs become zero and missing colours white.
    const bool hasNormals = normals.size() == count;
    const bool hasUvs = uvs.size() == count;
    const bool hasColors = colors.size() == count;
    m_VertexScratch.resize(count);
    // Starting from the first vertex keeps the origin out of the bounds: x values from 5 to 7 give
    // 5..7, not 0..7. An empty mesh gets a zero box.
    gpu->localMin = count ? positions[0] : Vector3::zero();
    gpu->localMax = gpu->localMin;
    // Uvs that are all the same say nothing (builders fill zeros); shaders that need a spread fall back.
    gpu->hasUvs = false;
    for (size_t i = 0; i < count; ++i)
    {
        gpu->localMin = Vector3::Min(gpu->localMin, positions[i]);
        gpu->localMax = Vector3::Max(gpu->localMax, positions[i]);
        // Comparing with the first uv is enough, since one that differs already proves a spread.
        if (hasUvs && !gpu->hasUvs && !(uvs[i] == uvs[0]))
            gpu->hasUvs = true;
        GLMeshVertex& v = m_VertexScratch[i];
        v.position[0] = positions[i].x;
        v.position[1] = positions[i].y;
        v.position[2] = positions[i].z;
        const Vector3 n = hasNormals ? normals[i] : Vector3::up();
        v.normal[0] = n.x;
        v.normal[1] = n.y;
        v.normal[2] = n.z;
        v.uv[0] = hasUvs ? uvs[i].x : 0.0f;
        v.uv[1] = hasUvs ? uvs[i].y : 0.0f;
        const Color c = hasColors ? colors[i] : Color::white();
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }

    // A mesh that changes every frame streams into fresh storage; others keep theirs.
    const GLenum usage = _Mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Binding the index buffer below would otherwise replace the one recorded in whichever vertex
    // array is still bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    const size_t vertexBytes = count * sizeof(GLMeshVertex);
    // glBufferSubData can only overwrite existing storage, so a changed size needs a new
    // allocation. A new object starts at 0 bytes, so its first vertices take this branch.
    if (vertexBytes != gpu->vertexBytes || _Mesh.isDynamic())
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), m_VertexScratch.data(), usage);
    else
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), m_VertexScratch.data());
    gpu->vertexBytes = vertexBytes;

    const auto& triangles = _Mesh.triangles();
    const void* indexData = nullptr;
    size_t indexBytes = 0;
    // The largest index is count - 1, at most 65534 here, so it fits 16 bits and never equals
    // 65535, the usual primitive restart value. For 900 indices this takes 1800 bytes instead of
    // 3600.
    if (count <= 0xFFFF)
    {
        m_Index16Scratch.resize(triangles.size());
        std::transform(triangles.begin(), triangles.end(), m_Index16Scratch.begin(),
                       [](int _I) { return static_cast<uint16_t>(_I); });
        indexData = m_Index16Scratch.data();
        indexBytes = triangles.size() * 2;
        gpu->indexType = GL_UNSIGNED_SHORT;
        gpu->indexSize = 2;
    }
    else
    {
        m_Index32Scratch.resize(triangles.size());
        std::transform(triangles.begin(), triangles.end(), m_Index32Scratch.begin(),
                       [](int _I) { return static_cast<uint32_t>(_I); });
        indexData = m_Index32Scratch.data();
        indexBytes = triangles.size() * 4;
        gpu->indexType = GL_UNSIGNED_INT;
        gpu->indexSize = 4;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
    if (indexBytes != gpu->indexBytes || _Mesh.isDynamic())
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indexData, usage);
    else
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indexData);
    gpu->indexBytes = indexBytes;
    // Reads the scratch vertices, so it has to run before another mesh is prepared.
    gpu->normalReach = NormalReach(m_VertexScratch, triangles);
    return *gpu;
}

// Reuses the texture name across versions and specifies its image again for each new one, so a
// texture may change size without changing its name.
GLuint GLResources::PrepareTexture(const Texture2D& _Texture)
{
    GLTextureGpu* gpu = _Texture.gpu().As<GLTextureGpu>();
    // A name from another context could belong to an unrelated texture here, so the slot is
    // emptied and filled anew.
    if (gpu && !gpu->MadeIn(m_Token))
    {
        _Texture.gpu().Reset();
        gpu = nullptr;
    }
    if (!gpu)
    {
        auto made = std::make_unique<GLTextureGpu>(m_Token);
        gpu = made.get();
        glGenTextures(1, &gpu->texture);
        _Texture.gpu().Set(std::move(made));
    }
    if (gpu->version == _Texture.version())
        return gpu->texture;
    gpu->version = _Texture.version();
    // Four bytes per pixel, so 64 x 32 needs 8192. glTexImage2D trusts the size it is given and
    // would read past a shorter array. Widening before multiplying keeps large sizes from
    // overflowing int.
    const size_t expected = static_cast<size_t>(_Texture.width()) * static_cast<size_t>(_Texture.height()) * 4;
    if (_Texture.width() < 1 || _Texture.height() < 1 || _Texture.rawData().size() != expected)
    {
        Log::Error("Renderer: texture '" + _Texture.name() + "' holds " + std::to_string(_Texture.rawData().size()) +
                   " bytes for " + std::to_string(_Texture.width()) + " x " + std::to_string(_Texture.height()) +
                   " pixels; drawn white");
        return m_White;
    }
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _Texture.width(), _Texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _Texture.rawData().data());
    const bool point = _Texture.filterMode() == FilterMode::Point;
    // No mipmaps are uploaded, so both filters must be ones that read only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = _Texture.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu->texture;
}

// Returns null when the framebuffer cannot be completed. Otherwise the pointer refers into the
// render texture's GPU slot and is valid only as long as that slot keeps its object.
GLTargetSet* GLResources::PrepareRenderTexture(const RenderTexture& _Target)
{
    GLRenderTextureGpu* gpu = _Target.gpu().As<GLRenderTextureGpu>();
    if (!gpu)
    {
        auto made = std::make_unique<GLRenderTextureGpu>();
        gpu = made.get();
        _Target.gpu().Set(std::move(made));
    }
    // ARGBHalf alone gets half-float colour; every other format, depth included, has an 8-bit
    // colour texture beside its depth.
    const GLenum format = _Target.format() == RenderTextureFormat::ARGBHalf ? GL_RGBA16F : GL_RGBA8;
    const GLint filter = _Target.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Ensure does not notice a new filter, so releasing on a version change makes it rebuild even
    // at the same size. The old contents are lost.
    if (gpu->version != _Target.version())
        gpu->targets.Release();
    gpu->version = _Target.version();
    // Depth textures copy a camera target's depth, so both ask for the same bits and get the same format.
    const GLenum depthFormat = _Target.depth() == 32 ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT24;
    if (!gpu->targets.Ensure(_Target.width(), _Target.height(), format, filter, m_Token, depthFormat))
        return nullptr;
    return &gpu->targets;
}

// Also creates the target when nothing has drawn into it yet, in which case its contents are
// undefined. White stands in when the target cannot be made, so the caller gets a usable name.
GLuint GLResources::SampledTexture(const RenderTexture& _Target)
{
    GLTargetSet* targets = PrepareRenderTexture(_Target);
    if (!targets)
        return m_White;
    return _Target.format() == RenderTextureFormat::Depth ? targets->depth : targets->color;
}
