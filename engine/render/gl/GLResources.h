#pragma once
#include "engine/core/Vector.h"
#include "engine/render/GpuSlot.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class Texture2D;
class RenderTexture;
struct RenderStats;

// The context's liveness token: GL names are only freed while the context they belong to lives.
using ContextToken = std::weak_ptr<const int>;

// Vertex layout of uploaded meshes: position, normal, uv, colour (bytes).
struct GLMeshVertex
{
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Instance layout: the model matrix, the normal matrix (inverse transpose of its upper 3 x 3) and the
// material's colour, so that surfaces differing only in colour draw in one call.
struct GLInstance
{
    float model[16];
    float normal[9];
    float color[4];
};

// A mesh's buffers, hung on the mesh's GPU slot and freed with it.
class GLMeshGpu : public GpuResource
{
public:
    explicit GLMeshGpu(ContextToken _Token) : m_Token(std::move(_Token)) {}
    ~GLMeshGpu() override;
    // Names made in another (maybe closed) context mean nothing in this one.
    bool MadeIn(const ContextToken& _Token) const
    {
        return !m_Token.expired() && !m_Token.owner_before(_Token) && !_Token.owner_before(m_Token);
    }

    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    int indexSize = 2;
    uint64_t version = 0;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
    // Measured from the vertices at upload, so that culling never trusts stale mesh bounds.
    Vector3 localMin;
    Vector3 localMax;
    bool hasUvs = false;
    // The shortest the uploaded normals can get when a triangle blends them (a lower bound, 0 when a
    // triangle's normals part by a right angle or more): whether a drawn pixel could find no normal.
    float normalReach = 0.0f;

private:
    ContextToken m_Token;
};

class GLTextureGpu : public GpuResource
{
public:
    explicit GLTextureGpu(ContextToken _Token) : m_Token(std::move(_Token)) {}
    ~GLTextureGpu() override;
    // Names made in another (maybe closed) context mean nothing in this one.
    bool MadeIn(const ContextToken& _Token) const
    {
        return !m_Token.expired() && !m_Token.owner_before(_Token) && !_Token.owner_before(m_Token);
    }

    GLuint texture = 0;
    uint64_t version = 0;

private:
    ContextToken m_Token;
};

// What a camera draws into: colour, view-space normals (alpha 1 where outlined surfaces are) and depth,
// with one framebuffer that writes all three and one that writes colour only (for passes that read
// the depth and normals while they draw).
class GLTargetSet
{
public:
    GLTargetSet() = default;
    ~GLTargetSet();
    GLTargetSet(const GLTargetSet&) = delete;
    GLTargetSet& operator=(const GLTargetSet&) = delete;

    // Remakes the textures when the size or a format changes. False (and a logged error) when the
    // framebuffer is incomplete.
    bool Ensure(int _Width, int _Height, GLenum _ColorFormat, GLint _Filter, ContextToken _Token,
                GLenum _DepthFormat = GL_DEPTH_COMPONENT24);
    void Release();

    int width = 0;
    int height = 0;
    GLenum colorFormat = 0;
    GLenum depthFormat = 0;
    GLuint color = 0;
    GLuint normals = 0;
    GLuint depth = 0;
    GLuint sceneFbo = 0;
    GLuint colorFbo = 0;

private:
    ContextToken m_Token;
};

// A render texture's GPU side.
class GLRenderTextureGpu : public GpuResource
{
public:
    uint64_t version = 0;
    GLTargetSet targets;
};

// Lazy uploads: each call makes or refreshes the GPU side when the resource's version moved on.
class GLResources
{
public:
    explicit GLResources(ContextToken _Token);
    ~GLResources();

    GLMeshGpu& PrepareMesh(const Mesh& _Mesh, RenderStats& _Stats);
    GLuint PrepareTexture(const Texture2D& _Texture);
    GLTargetSet* PrepareRenderTexture(const RenderTexture& _Target);
    // The texture a shader samples for a render texture: colour, or depth for depth-only formats.
    GLuint SampledTexture(const RenderTexture& _Target);

    GLuint white() const { return m_White; }
    // A soft round spot, for particles without a texture of their own.
    GLuint softDisc() const { return m_SoftDisc; }
    const ContextToken& token() const { return m_Token; }

private:
    ContextToken m_Token;
    GLuint m_White = 0;
    GLuint m_SoftDisc = 0;
    std::vector<GLMeshVertex> m_VertexScratch;
    std::vector<uint16_t> m_Index16Scratch;
    std::vector<uint32_t> m_Index32Scratch;
};
