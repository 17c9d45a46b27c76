/*
 * Makes a uniquely named directory on construction and deletes its whole tree on destruction.
 */
#include "test_scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = ::testing::TempDir() + "kvr-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path = pattern + "/";
}

ScratchDirectory::~ScratchDirectory()
{
    // With an error_code remove_all does not throw for a failed removal, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchDirectory::Listing() const
{
    // directory_iterator promises no order; the set sorts the names.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.insert(entry.path().filename().string());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}
