#include "engine/render/gl/GLScreenPasses.h"

#include "engine/core/Log.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

static_assert(sizeof(UIVertex) == 8 * sizeof(float), "UIVertex is uploaded as it lies in memory");

GLUIPass::~GLUIPass()
{
    if (m_Resources.token().expired())
        return;
    glDeleteVertexArrays(1, &m_Vao);
    const GLuint buffers[] = {m_Vertices, m_Indices};
    glDeleteBuffers(2, buffers);
}

bool GLUIPass::Init()
{
    if (!m_Program.Build("UI", ShaderSources::UIVertex, ShaderSources::UIFragment))
        return false;
    m_Program.Use();
    m_Program.Set(Uniform::MainTex, 0);
    glUseProgram(0);
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vertices);
    glGenBuffers(1, &m_Indices);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glBindVertexArray(0);
    return true;
}

void GLUIPass::Draw(const UIDrawList& _List, int _Width, int _Height, RenderStats& _Stats)
{
    if (_List.batches.empty() || _List.vertices.empty() || _List.indices.empty())
        return;
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_List.vertices.size() * sizeof(UIVertex)),
                 _List.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_List.indices.size() * sizeof(uint32_t)),
                 _List.indices.data(), GL_STREAM_DRAW);

    m_Program.Use();
    m_Program.Set(Uniform::ScreenSize, 0.0f, 0.0f, static_cast<float>(_Width), static_cast<float>(_Height));
    glViewport(0, 0, _Width, _Height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const uint32_t indexCount = static_cast<uint32_t>(_List.indices.size());
    for (const UIDrawBatch& batch : _List.batches)
    {
        if (batch.indexCount == 0)
            continue;
        // A batch that reaches past the index list is the toolkit's bug; drawing it would read garbage.
        if (batch.firstIndex >= indexCount || batch.indexCount > indexCount - batch.firstIndex)
        {
            if (!m_ReportedBadBatch)
                Log::Error("Renderer: an interface batch asks for indices " + std::to_string(batch.firstIndex) + " to " +
                           std::to_string(batch.firstIndex + batch.indexCount) + " of a list of " +
                           std::to_string(indexCount) + "; skipped");
            m_ReportedBadBatch = true;
            continue;
        }
        if (batch.clipped)
        {
            const int x = static_cast<int>(std::floor(batch.clipRect.x));
            const int y = static_cast<int>(std::floor(batch.clipRect.y));
            const int w = static_cast<int>(std::ceil(batch.clipRect.x + batch.clipRect.width)) - x;
            const int h = static_cast<int>(std::ceil(batch.clipRect.y + batch.clipRect.height)) - y;
            if (w <= 0 || h <= 0)
                continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        }
        else
            glDisable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, batch.texture ? m_Resources.PrepareTexture(*batch.texture) : m_Resources.white());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++_Stats.drawCalls;
        _Stats.triangles += batch.indexCount / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

GLLinePass::~GLLinePass()
{
    if (m_Resources.token().expired())
        return;
    glDeleteVertexArrays(1, &m_Vao);
    glDeleteBuffers(1, &m_Buffer);
}

bool GLLinePass::Init()
{
    if (!m_Program.Build("Gizmo lines", ShaderSources::LineVertex, ShaderSources::LineFragment))
        return false;
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Buffer);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void GLLinePass::Draw(const std::vector<GizmoLine>& _Lines, const Matrix4x4& _ViewProj, RenderStats& _Stats)
{
    if (_Lines.empty())
        return;
    m_Data.clear();
    for (const GizmoLine& line : _Lines)
    {
        const Color& c = line.color;
        const float data[14] = {line.from.x, line.from.y, line.from.z, c.r, c.g, c.b, c.a,
                                line.to.x,   line.to.y,   line.to.z,   c.r, c.g, c.b, c.a};
        m_Data.insert(m_Data.end(), data, data + 14);
    }
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Data.size() * sizeof(float)), m_Data.data(), GL_STREAM_DRAW);
    m_Program.Use();
    m_Program.SetMatrix(Uniform::ViewProj, _ViewProj.Data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_Lines.size() * 2));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    ++_Stats.drawCalls;
}
