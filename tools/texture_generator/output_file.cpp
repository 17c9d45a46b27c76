/*
 * Compares the wanted bytes with the file on disk and replaces it only when they differ, turning a
 * failed replacement into an exception.
 */
#include "output_file.h"

#include "replacing_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

bool Holds(const std::string& path, const std::string& bytes)
{
    // With an error code, these queries report a missing path as a mismatch instead of throwing,
    // so the file gets written.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes;
}

} // namespace

void WriteOutputFile(const std::string& path, const std::string& bytes)
{
    if (Holds(path, bytes))
        return;
    if (const int error = ReplaceFileContents(path, bytes))
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}
