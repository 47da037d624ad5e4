#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/render/gl/GLProgram.h"

#include <vector>

class GLResources;
struct GizmoLine;
struct RenderStats;
struct UIDrawList;

// The interface toolkit's triangles in one pass over the finished scene: screen pixels from the
// bottom-left, a texture and an optional clip rectangle a batch.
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
    GLResources& m_Resources;
    GLProgram m_Program;
    GLuint m_Vao = 0;
    GLuint m_Vertices = 0;
    GLuint m_Indices = 0;
    bool m_ReportedBadBatch = false;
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
