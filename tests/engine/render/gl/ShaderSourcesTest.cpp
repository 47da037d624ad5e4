#include "engine/core/Log.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/render/gl/ShaderSources.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
// The sources are shared by the desktop and the browser builds: a version line of their own would clash
// with the preamble the loader puts in front.
TEST(ShaderSourcesTest, NoSourceCarriesItsOwnVersionLine)
{
    const std::vector<ShaderSources::ProgramSource> programs = ShaderSources::BuiltInPrograms();
    ASSERT_FALSE(programs.empty());
    for (const ShaderSources::ProgramSource& p : programs)
    {
        EXPECT_EQ(p.vertex.find("#version"), std::string::npos) << p.name << " (vertex)";
        EXPECT_EQ(p.fragment.find("#version"), std::string::npos) << p.name << " (fragment)";
    }
}

TEST(ShaderSourcesTest, EachPreambleStartsWithItsVersionAndTheEmbeddedOneSetsPrecisions)
{
    const std::string desktop = ShaderSources::Preamble(ShaderDialect::Desktop);
    const std::string embedded = ShaderSources::Preamble(ShaderDialect::Embedded);
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u) << desktop;
    EXPECT_EQ(embedded.rfind("#version 300 es\n", 0), 0u) << embedded;
    EXPECT_EQ(desktop.find("precision"), std::string::npos) << desktop;
    for (const char* type : {"float;", "int;", "sampler2D;"})
        EXPECT_NE(embedded.find(std::string("precision highp ") + type), std::string::npos) << type;
}

// Every program compiles and links on this machine's desktop context behind the desktop preamble.
TEST(ShaderSourcesTest, EveryProgramBuildsWithTheDesktopPreamble)
{
    GameWindow window;
    WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.vsync = false;
    ASSERT_TRUE(window.Open(settings)) << "no window or OpenGL 3.3 context";
    ASSERT_EQ(CurrentShaderDialect(), ShaderDialect::Desktop);
    LogCapture log;
    for (const ShaderSources::ProgramSource& p : ShaderSources::BuiltInPrograms())
    {
        GLProgram program;
        EXPECT_TRUE(program.Build(p.name, p.vertex.c_str(), p.fragment.c_str())) << p.name;
        EXPECT_TRUE(program.valid()) << p.name;
    }
    for (const LogEntry& e : log.Entries())
        ADD_FAILURE() << e.message;
    window.Close();
}
// The browser build's dialect, on an OpenGL ES 3.0 context where the machine offers one (Mesa does): the
// same sources behind the embedded preamble compile and link through the same loader.
TEST(ShaderSourcesTest, EveryProgramBuildsWithTheEmbeddedPreambleOnAnEsContext)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    SDL_GL_ResetAttributes();
    if (!context)
    {
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
    }
    EXPECT_EQ(CurrentShaderDialect(), ShaderDialect::Embedded);
    {
        LogCapture log;
        for (const ShaderSources::ProgramSource& p : ShaderSources::BuiltInPrograms())
        {
            GLProgram program;
            EXPECT_TRUE(program.Build(p.name, p.vertex.c_str(), p.fragment.c_str())) << p.name;
        }
        for (const LogEntry& e : log.Entries())
            ADD_FAILURE() << e.message;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace
