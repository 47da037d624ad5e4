#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLUIAtlas.h"
#include "engine/ui/UIDrawList.h"

#include <vector>

class GLResources;
struct GizmoLine;
struct RenderStats;

// The interface toolkit's triangles in one pass over the finished scene: screen pixels from the
// bottom-left, a texture and an optional clip rectangle a batch. Batches whose images fit the atlas are
// drawn from it, so that a run of them under one clip is a single call.
class GLUIPass
{
public:
    explicit GLUIPass(GLResources& _Resources) : m_Resources(_Resources) {}
    ~GLUIPass();
    GLUIPass(const GLUIPass&) = delete;
    GLUIPass& operator=(const GLUIPass&) = delete;
    bool Init();
    void Draw(const UIDrawList& _List, int _Width, int _Height, RenderStats& _Stats);

private:
    // Consecutive batches drawn with one texture under one clip.
    struct Run
    {
        GLuint texture = 0;
        bool clipped = false;
        int scissor[4] = {};
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    // Appends the batch's triangles with their uvs moved into its texture's place; false when it reaches
    // past the lists (the toolkit's bug: logged once, skipped).
    bool AddBatch(const UIDrawList& _List, const UIDrawBatch& _Batch, RenderStats& _Stats);

    GLResources& m_Resources;
    GLProgram m_Program;
    GLUIAtlas m_Atlas;
    GLuint m_Vao = 0;
    GLuint m_Vertices = 0;
    GLuint m_Indices = 0;
    bool m_ReportedBadBatch = false;
    // This frame's lists, reused.
    std::vector<UIVertex> m_OutVertices;
    std::vector<uint32_t> m_OutIndices;
    std::vector<Run> m_Runs;
    std::vector<uint32_t> m_Remap;  // a source vertex's copy in m_OutVertices...
    std::vector<int> m_RemapKey;    // ...made for this place (the atlas key, or a plain one)
};

// Debug lines in world space, over the scene (no depth test, so hidden colliders show too).
class GLLinePass
{
public:
    explicit GLLinePass(GLResources& _Resources) : m_Resources(_Resources) {}
    ~GLLinePass();
    GLLinePass(const GLLinePass&) = delete;
    GLLinePass& operator=(const GLLinePass&) = delete;
    bool Init();
    void Draw(const std::vector<GizmoLine>& _Lines, const Matrix4x4& _ViewProj, RenderStats& _Stats);

private:
    GLResources& m_Resources;
    GLProgram m_Program;
    GLuint m_Vao = 0;
    GLuint m_Buffer = 0;
    std::vector<float> m_Data;
};
