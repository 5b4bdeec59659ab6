// The shader cache's watch on its files, against a real GL context: a save that lands right
// after raylib has read a shader file, before the cache can take the file's stamp, is loaded
// by the next ReloadChangedShaders. raylib reads a shader file with fopen, fread and fclose;
// this program's own fclose lets the save land in that gap.
// The suite starts its own Xvfb when no display is set, so it runs under plain ctest.
#include <gtest/gtest.h>

#include <cstdio>      // FILE, fileno
#include <ctime>       // time_t
#include <filesystem>  // a directory named like a shader file
#include <string>      // shader texts

#include "log_capture.h"         // WarningsOf
#include "private_display.h"     // OpenTestWindow, CloseTestWindow
#include "assets/asset_cache.h"  // ShaderCacheGet, ReloadChangedShaders, ShaderCacheRelease
#include "save_after_read.h"     // ArmSaveAfterRead, SaveIfArmedFor, WriteFileAt, NextDefinition
#include "temp_file.h"           // TempFile

// raylib ends its read of a text file with fclose: a save armed for that file lands here
extern "C" int fclose(FILE *stream)
{
    static auto next_fclose = NextDefinition<int (*)(FILE *)>("fclose");
    if (stream != nullptr) SaveIfArmedFor(fileno(stream));
    return next_fclose(stream);
}

namespace {

constexpr time_t START_TIME = 1000000000;  // whole seconds, well away from "now"
constexpr int VERSIONS = 3;                // versions of the shader file a case writes

// Version n of a fragment shader: its one uniform is named "version_n"
std::string ShaderVersion(int n)
{
    return "#version 330\nin vec2 fragTexCoord;\nin vec4 fragColor;\nout vec4 finalColor;\n"
           "uniform vec4 version_" + std::to_string(n) + ";\n"
           "void main() { finalColor = version_" + std::to_string(n) + "; }\n";
}

// Which version of ShaderVersion a shader was compiled from; 0 for none of them
int VersionOf(Shader shader)
{
    for (int n = 1; n <= VERSIONS; n++) {
        if (GetShaderLocation(shader, ("version_" + std::to_string(n)).c_str()) >= 0) return n;
    }
    return 0;
}

class ShaderReloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(OpenTestWindow("shader reload test"));
        SetTraceLogLevel(LOG_ERROR);  // each lookup of an absent version would warn
    }
    static void TearDownTestSuite() { CloseTestWindow(); }
    void TearDown() override
    {
        ShaderCacheRelease();
        armed_save = {};  // a case that failed before its save landed leaves nothing armed
    }
};

TEST_F(ShaderReloadTest, SaveRightAfterAReadIsLoadedByTheNextReload)
{
    struct Case { const char *name; bool at_reload; };
    const Case cases[] = {
        { "saved during the first fetch's read", false },
        { "saved during a reload's read", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShaderCacheRelease();
        TempFile file("", ".fs");
        const char *path = file.path.c_str();
        ASSERT_TRUE(WriteFileAt(file.path, ShaderVersion(1), START_TIME));
        if (c.at_reload) {
            ASSERT_EQ(VersionOf(ShaderCacheGet(path)), 1);
            ASSERT_TRUE(WriteFileAt(file.path, ShaderVersion(2), START_TIME + 1));
            ASSERT_TRUE(ArmSaveAfterRead(file.path, ShaderVersion(3), START_TIME + 2));
            ReloadChangedShaders();
        } else {
            ASSERT_TRUE(ArmSaveAfterRead(file.path, ShaderVersion(3), START_TIME + 2));
        }
        // The version read before the save is the one in use; the save is seen at the next frame
        EXPECT_EQ(VersionOf(ShaderCacheGet(path)), c.at_reload? 2 : 1);
        ASSERT_TRUE(SaveAfterReadLanded());
        ReloadChangedShaders();
        EXPECT_EQ(VersionOf(ShaderCacheGet(path)), 3);
    }
}

// A path that names no regular file gets raylib's default shader, as a missing file does, and
// one warning that says why
TEST_F(ShaderReloadTest, DirectoryNamedLikeAShaderLoadsAsAMissingOne)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("tavlin_shader_folder_" + std::to_string(getpid()) + ".fs");
    std::filesystem::create_directory(folder);
    Shader shader = {};
    std::vector<std::string> warnings = WarningsOf([&] { shader = ShaderCacheGet(folder.c_str()); }, LOG_ERROR);
    std::filesystem::remove(folder);
    EXPECT_EQ(shader.id, LoadShader(nullptr, nullptr).id);  // raylib's default, never unloaded
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(folder.string() + "] Not a regular file -> Loaded as a missing shader"), std::string::npos)
        << warnings[0];
}

}  // namespace
