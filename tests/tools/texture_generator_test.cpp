#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kGeneratedFiles[] = {"qro_textures.h", "qro_textures.cpp", "qro_texture0.png", "qro_texture1.png"};

std::string Contents(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so two missing files would compare
    // equal. That is why the first test also checks that the contents are not empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GeneratorRun {
    int exitCode;
    std::string errors;
};

GeneratorRun RunGenerator(const std::string& arguments, const fs::path& errorFile)
{
    const std::string command =
        std::string("'") + QRO_TEXTURE_GENERATOR + "' " + arguments + " 2>'" + errorFile.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(errorFile)};
}

class TextureGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::temp_directory_path() /
                    ("qro_generator_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name repeats when the seed does, so whatever an interrupted run left behind is
        // removed first.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    fs::path directory;
};

TEST_F(TextureGeneratorTest, WritesTheSameFilesAsTheBuildDid)
{
    const fs::path output = directory / "out";
    const GeneratorRun run = RunGenerator("'" + output.string() + "'", directory / "errors");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char* name : kGeneratedFiles) {
        const std::string written = Contents(output / name);
        EXPECT_FALSE(written.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
        EXPECT_TRUE(written == Contents(fs::path(QRO_GENERATED_DIR) / name)) << name << " differs between runs";
    }
    for (const auto& entry : fs::directory_iterator(output))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(TextureGeneratorTest, RunningAgainRewritesOnlyTheFilesThatDiffer)
{
    const fs::path output = directory / "out";
    ASSERT_EQ(RunGenerator("'" + output.string() + "'", directory / "errors").exitCode, 0);
    const fs::path edited = output / "qro_textures.h";
    std::ofstream(edited, std::ios::app) << "// edited by hand\n";
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : kGeneratedFiles)
        fs::last_write_time(output / name, past);

    const GeneratorRun run = RunGenerator("'" + output.string() + "'", directory / "errors");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const char* name : kGeneratedFiles) {
        EXPECT_TRUE(Contents(output / name) == Contents(fs::path(QRO_GENERATED_DIR) / name)) << name;
        if (output / name == edited)
            EXPECT_NE(fs::last_write_time(output / name), past) << name << " differed and is written again";
        else
            EXPECT_EQ(fs::last_write_time(output / name), past) << name << " was the same and stays untouched";
    }
}

TEST_F(TextureGeneratorTest, ReportsADirectoryItCannotCreate)
{
    // A regular file stands where a parent directory is needed, so "file/out" cannot be created.
    // The temporary stream closes at the end of this statement, before the generator starts.
    std::ofstream(directory / "file") << "not a directory";
    const GeneratorRun run = RunGenerator("'" + (directory / "file" / "out").string() + "'", directory / "errors");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("qro_texture_generator: "), std::string::npos) << run.errors;
}

TEST_F(TextureGeneratorTest, AsksForExactlyOneDirectory)
{
    for (const char* arguments : {"", "a b"}) {
        const GeneratorRun run = RunGenerator(arguments, directory / "errors");
        EXPECT_EQ(run.exitCode, 2) << "arguments: " << arguments;
        EXPECT_NE(run.errors.find("usage: "), std::string::npos) << run.errors;
    }
}

} // namespace
