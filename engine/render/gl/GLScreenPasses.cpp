/*
 * Draws two overlays straight onto the bound framebuffer: interface triangles and coloured 3D
 * lines. The interface pass rebuilds a draw list on the CPU, moving textures into a shared atlas
 * where it can, so that neighbouring batches with the same texture and clip become one draw call;
 * it then uploads the result and replays the runs in order. The line pass flattens its lines into
 * one vertex buffer and draws them in one call. Init has to succeed before Draw, since it builds
 * the program and records the vertex layout in the vertex array.
 */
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

// Eight floats are position (2), uv (2) and colour (4), the attributes Init describes; padding or
// a new field would change the stride and upload size.
static_assert(sizeof(UIVertex) == 8 * sizeof(float), "UIVertex is uploaded as it lies in memory");

GLUIPass::~GLUIPass()
{
    // With the resources' token expired, no GL call is made here and the atlas is not released
    // either.
    if (m_Resources.token().expired())
        return;
    glDeleteVertexArrays(1, &m_Vao);
    const GLuint buffers[] = {m_Vertices, m_Indices};
    glDeleteBuffers(2, buffers);
    m_Atlas.Release();
}

bool GLUIPass::Init()
{
    if (!m_Program.Build("UI", ShaderSources::UIVertex, ShaderSources::UIFragment) || !m_Atlas.Init())
        return false;
    // A sampler uniform is kept by its program, so setting it once is enough; unit 0 is the one
    // Draw activates.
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
    // The element buffer binding is stored in the vertex array, so this must come while m_Vao is
    // bound. Draw relies on it and never binds m_Indices itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    glBindVertexArray(0);
    return true;
}

namespace
{
constexpr int c_PlainKey = -1;    // untextured: every uv on the atlas's white patch
constexpr int c_OwnTexture = -2;  // drawn from its own texture, uvs as given
// Initial key of every vertex, so that its first use always makes a copy.
constexpr int c_NoCopy = -3;

// Uvs outside 0 to 1 count on the texture's own wrapping; in an atlas they would reach
// neighbouring images. Indices are read unchecked, so AddBatch validates the range first.
bool UvsInsideImage(const UIDrawList& _List, const UIDrawBatch& _Batch)
{
    for (uint32_t i = _Batch.firstIndex; i < _Batch.firstIndex + _Batch.indexCount; ++i)
    {
        const Vector2 uv = _List.vertices[_List.indices[i]].uv;
        if (uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f)
            return false;
    }
    return true;
}
} // namespace

bool GLUIPass::AddBatch(const UIDrawList& _List, const UIDrawBatch& _Batch, RenderStats& _Stats)
{
    const uint32_t indexCount = static_cast<uint32_t>(_List.indices.size());
    // Subtracting avoids the overflow that adding first and count could cause. With 12 indices, a
    // batch of 6 starting at 9 fails because 6 is more than 12 - 9 = 3.
    bool inside = _Batch.firstIndex < indexCount && _Batch.indexCount <= indexCount - _Batch.firstIndex;
    for (uint32_t i = _Batch.firstIndex; inside && i < _Batch.firstIndex + _Batch.indexCount; ++i)
        inside = _List.indices[i] < _List.vertices.size();
    if (!inside)
    {
        if (!m_ReportedBadBatch)
            Log::Error("Renderer: an interface batch asks for indices " + std::to_string(_Batch.firstIndex) + " to " +
                       std::to_string(_Batch.firstIndex + _Batch.indexCount) + " of a list of " +
                       std::to_string(indexCount) + "; skipped");
        m_ReportedBadBatch = true;
        return false;
    }
    Run run;
    run.clipped = _Batch.clipped;
    if (_Batch.clipped)
    {
        // Rounds outwards so partly covered edge pixels are kept: x 10.4 with width 5.2 gives left
        // 10, right 16, width 6.
        run.scissor[0] = static_cast<int>(std::floor(_Batch.clipRect.x));
        run.scissor[1] = static_cast<int>(std::floor(_Batch.clipRect.y));
        run.scissor[2] = static_cast<int>(std::ceil(_Batch.clipRect.x + _Batch.clipRect.width)) - run.scissor[0];
        run.scissor[3] = static_cast<int>(std::ceil(_Batch.clipRect.y + _Batch.clipRect.height)) - run.scissor[1];
        // An empty clip shows nothing, so the batch counts as handled without adding a run,
        // vertices or triangles.
        if (run.scissor[2] <= 0 || run.scissor[3] <= 0)
            return true;
    }
    Vector2 offset{0.0f, 0.0f}, scale{1.0f, 1.0f};
    int key = c_OwnTexture;
    if (!_Batch.texture)
    {
        run.texture = m_Atlas.texture();
        offset = m_Atlas.whiteUv();
        // Zero scale collapses every uv onto the white texel, leaving just the vertex colour while
        // sharing the atlas texture with images.
        scale = {0.0f, 0.0f};
        key = c_PlainKey;
    }
    else if (UvsInsideImage(_List, _Batch) && m_Atlas.Place(*_Batch.texture, offset, scale, key))
        run.texture = m_Atlas.texture();
    else
        run.texture = m_Resources.PrepareTexture(*_Batch.texture);

    // Only the latest run may be extended: joining an earlier one would change the painting order
    // of overlapping elements.
    const Run* last = m_Runs.empty() ? nullptr : &m_Runs.back();
    if (!last || last->texture != run.texture || last->clipped != run.clipped ||
        (run.clipped && !std::equal(run.scissor, run.scissor + 4, last->scissor)))
    {
        run.firstIndex = static_cast<uint32_t>(m_OutIndices.size());
        m_Runs.push_back(run);
    }
    for (uint32_t i = _Batch.firstIndex; i < _Batch.firstIndex + _Batch.indexCount; ++i)
    {
        const uint32_t v = _List.indices[i];
        // A vertex is copied once per key, since the key decides its uv transform. Batches sharing
        // a key reuse the copy; a change of key makes another, and only the latest copy is
        // remembered.
        if (m_RemapKey[v] != key)
        {
            m_RemapKey[v] = key;
            m_Remap[v] = static_cast<uint32_t>(m_OutVertices.size());
            UIVertex copy = _List.vertices[v];
            copy.uv = {offset.x + copy.uv.x * scale.x, offset.y + copy.uv.y * scale.y};
            m_OutVertices.push_back(copy);
        }
        m_OutIndices.push_back(m_Remap[v]);
    }
    m_Runs.back().indexCount += _Batch.indexCount;
    _Stats.triangles += _Batch.indexCount / 3;
    return true;
}

void GLUIPass::Draw(const UIDrawList& _List, int _Width, int _Height, RenderStats& _Stats)
{
    if (_List.batches.empty() || _List.vertices.empty() || _List.indices.empty())
        return;
    m_Atlas.BeginFrame();
    m_OutVertices.clear();
    m_OutIndices.clear();
    m_Runs.clear();
    m_Remap.assign(_List.vertices.size(), 0);
    m_RemapKey.assign(_List.vertices.size(), c_NoCopy);
    for (const UIDrawBatch& batch : _List.batches)
        if (batch.indexCount > 0)
            AddBatch(_List, batch, _Stats);
    // Every batch may have been skipped or clipped away; GL state is then left alone by the
    // drawing below.
    if (m_Runs.empty())
        return;

    // Must precede the index upload, which goes to whichever element buffer the bound vertex array
    // holds.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_OutVertices.size() * sizeof(UIVertex)),
                 m_OutVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_OutIndices.size() * sizeof(uint32_t)),
                 m_OutIndices.data(), GL_STREAM_DRAW);

    m_Program.Use();
    m_Program.Set(Uniform::ScreenSize, 0.0f, 0.0f, static_cast<float>(_Width), static_cast<float>(_Height));
    glViewport(0, 0, _Width, _Height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a factor of one so coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : m_Runs)
    {
        if (run.clipped)
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(run.scissor[0], run.scissor[1], run.scissor[2], run.scissor[3]);
        }
        else
            glDisable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        // The offset is in bytes: a run starting at index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.firstIndex) * sizeof(uint32_t)));
        ++_Stats.drawCalls;
    }
    // A scissor left on would also cut later draws and clears. Depth testing, depth writes and
    // culling stay off on return.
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
    // Each vertex is seven floats, position then colour, so colour starts at byte 12 of 28.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// Lines show through geometry because depth testing is off. The viewport is whatever the caller
// has set.
void GLLinePass::Draw(const std::vector<GizmoLine>& _Lines, const Matrix4x4& _ViewProj, RenderStats& _Stats)
{
    if (_Lines.empty())
        return;
    m_Data.clear();
    for (const GizmoLine& line : _Lines)
    {
        const Color& c = line.color;
        // Both ends carry the line's colour, as GL_LINES takes independent vertex pairs: 3 lines
        // become 42 floats and 6 vertices.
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
