/*
 * Compiles a vertex and a fragment shader, links them into a program and looks up its uniforms by
 * name once, so that later writes need no string lookups. Build() replaces the earlier program and
 * reports success; a failed stage or link is logged with the driver's message and leaves no
 * program behind. All of it needs a current GL context.
 */
#include "engine/render/gl/GLProgram.h"

#include "engine/core/Log.h"
#include "engine/render/gl/ShaderSources.h"

#include <vector>

namespace
{
// GLSL names in Uniform's order.
constexpr const char* c_UniformNames[] = {
    "u_ViewProj",   "u_View",         "u_InvViewProj", "u_CameraPos",   "u_Color",      "u_Emission",
    "u_MainTex",    "u_MainTexST",    "u_LightDir",    "u_LightColor",  "u_AmbientSky", "u_AmbientGround",
    "u_Ramp",       "u_SkyTop",       "u_SkyHorizon",  "u_SkyBottom",   "u_DepthTex",   "u_NormalsTex",
    "u_TexelSize",  "u_NearFar",      "u_OutlineColor", "u_OutlineWidth", "u_Orthographic", "u_ScreenSize",
    "u_CameraRight", "u_CameraUp", "u_Fog", "u_FogColor", "u_LocalCenter", "u_LocalExtent",
    "u_Angle", "u_Source",
};
// Checks only the number of names. A new Uniform entry needs its name at the same position, or
// values go to the wrong uniform.
static_assert(sizeof(c_UniformNames) / sizeof(c_UniformNames[0]) == static_cast<size_t>(Uniform::Count));

std::string InfoLog(GLuint _Object, bool _IsProgram)
{
    GLint length = 0;
    if (_IsProgram)
        glGetProgramiv(_Object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(_Object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log; one byte
    // then still yields an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (_IsProgram)
        glGetProgramInfoLog(_Object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(_Object, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& _Name, GLenum _Stage, const std::string& _Preamble, const char* _Source)
{
    const GLuint shader = glCreateShader(_Stage);
    // GL joins the two strings in this order, so the preamble comes before the shader's own text.
    const char* const parts[] = {_Preamble.c_str(), _Source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        Log::Error("Shader \"" + _Name + "\": the " + (_Stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Epoxy inspects the current context, so one must exist before this is called.
ShaderDialect CurrentShaderDialect() { return epoxy_is_desktop_gl() ? ShaderDialect::Desktop : ShaderDialect::Embedded; }

GLProgram::~GLProgram() { Release(); }

void GLProgram::Release()
{
    if (m_Program)
        glDeleteProgram(m_Program);
    // Zeroing the handle lets Release() run again, from Build() or the destructor, without
    // deleting twice.
    m_Program = 0;
}

bool GLProgram::Build(const std::string& _Name, const char* _Vertex, const char* _Fragment)
{
    Release();
    m_Name = _Name;
    const std::string preamble = ShaderSources::Preamble(CurrentShaderDialect());
    const GLuint vs = Compile(_Name, GL_VERTEX_SHADER, preamble, _Vertex);
    const GLuint fs = Compile(_Name, GL_FRAGMENT_SHADER, preamble, _Fragment);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs)
    {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        Log::Error("Shader \"" + _Name + "\" does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    m_Program = program;
    // A uniform the program does not use gets location -1, and GL silently ignores writes to it,
    // so shaders need not declare every name.
    for (int i = 0; i < static_cast<int>(Uniform::Count); ++i)
        m_Locations[i] = glGetUniformLocation(program, c_UniformNames[i]);
    return true;
}

// The glUniform calls write to the program in use, not to this object's, so this program must be
// bound before any Set() or SetMatrix().
void GLProgram::Set(Uniform _U, float _V) const { glUniform1f(Location(_U), _V); }
void GLProgram::Set(Uniform _U, int _V) const { glUniform1i(Location(_U), _V); }
void GLProgram::Set(Uniform _U, float _X, float _Y) const { glUniform2f(Location(_U), _X, _Y); }
void GLProgram::Set(Uniform _U, float _X, float _Y, float _Z) const { glUniform3f(Location(_U), _X, _Y, _Z); }
void GLProgram::Set(Uniform _U, float _X, float _Y, float _Z, float _W) const
{
    glUniform4f(Location(_U), _X, _Y, _Z, _W);
}
void GLProgram::SetMatrix(Uniform _U, const float* _ColumnMajor) const
{
    glUniformMatrix4fv(Location(_U), 1, GL_FALSE, _ColumnMajor);
}
