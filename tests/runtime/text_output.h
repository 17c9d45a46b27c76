#ifndef KVR_TESTS_TEXT_OUTPUT_H
#define KVR_TESTS_TEXT_OUTPUT_H

#include "display_frame.h"
#include "display_object.h"
#include "test_files.h"
#include "test_scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// What write puts on a stream.
template <typename Write>
std::string Captured(Write write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    write(stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// An object's lines of the attribute text, its block of the dump and its
// emitted creation code.
inline std::string Lines(DisplayObject& object)
{
    return Captured([&](FILE* f) { object.WriteResources(f); });
}

inline std::string Dump(DisplayObject& object)
{
    return Captured([&](FILE* f) { object.WriteDescription(f); });
}

inline std::string Code(DisplayObject& object, bool comment = false)
{
    return Captured([&](FILE* f) { object.WriteInitCode(f, comment); });
}

// The attribute file that frame saves.
inline std::string SavedText(DisplayFrame& frame)
{
    ScratchDirectory directory;
    frame.SaveResources(directory.File("saved.res").c_str());
    return ReadFile(directory.File("saved.res"));
}

// Whether part stands in text; a failure shows both.
inline ::testing::AssertionResult Contains(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

inline ::testing::AssertionResult Lacks(const std::string& text, const std::string& part)
{
    if (text.find(part) == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" is in:\n" << text;
}

// Contains when holds, else Lacks.
inline ::testing::AssertionResult HoldsLine(const std::string& text, const std::string& part, bool holds)
{
    return holds ? Contains(text, part) : Lacks(text, part);
}

// One change to an object, and a line its output must then hold (present)
// or lack.
template <typename Object>
struct OutputCase {
    const char* change;
    std::function<void(Object&)> apply;
    const char* line;
    bool present;
};

// Where the expected texts the tests compare with are kept.
inline std::string TestDataFile(const std::string& name)
{
    return std::string(KVR_TEST_DATA_DIR) + "/" + name;
}

#endif
