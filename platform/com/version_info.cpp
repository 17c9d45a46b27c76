/*
 * Turns the version resource of a library, a text with one entry per line, into a VersionInfo. The
 * resource's bytes become a string, which is split into lines, and the keyword of each line picks
 * the reader for the rest. Entries collect in a local object that reaches the caller only after
 * the last line succeeds, so a bad line leaves the caller's object unchanged.
 */
#include "com/version_info.h"

#include "com/error.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace com {
namespace {

// The reason completes the sentence in the message, so it has to start with a verb.
HRESULT BadLine(int line, const char* why)
{
    return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "line %d of the version information %s", line, why);
}

// The numbers of the text, parted by commas or blanks; false for anything
// that is not a number from 0 to 65535.
bool ReadNumbers(const std::string& text, std::vector<WORD>* numbers)
{
    std::string spaced = text;
    for (char& c : spaced) {
        if (c == ',')
            c = ' ';
    }
    std::istringstream in(spaced);
    // Runs of separators count as one, so "1,,2" gives two numbers.
    for (std::string word; in >> word;) {
        // "0x04b0" is read as 1200. Without the prefix the base is 10, so "010" is ten, not octal.
        const bool hexadecimal = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
        const char* digits = word.c_str() + (hexadecimal ? 2 : 0);
        // strtoul would accept a sign and wrap "-1" to a huge value, so the first character must
        // be a digit. A letter in a decimal word passes here but fails the end check below.
        if (!std::isxdigit(static_cast<unsigned char>(*digits)))
            return false;
        char* end = nullptr;
        unsigned long value = std::strtoul(digits, &end, hexadecimal ? 16 : 10);
        if (*end != '\0' || value > 0xFFFF)
            return false;
        numbers->push_back(static_cast<WORD>(value));
    }
    return true;
}

// The array is written only once all four numbers are valid.
HRESULT ReadVersion(const std::string& rest, int line, WORD (&version)[4])
{
    std::vector<WORD> numbers;
    if (!ReadNumbers(rest, &numbers) || numbers.size() != 4)
        return BadLine(line, "needs four numbers from 0 to 65535");
    for (int i = 0; i < 4; ++i)
        version[i] = numbers[static_cast<size_t>(i)];
    return S_OK;
}

HRESULT ReadTranslation(const std::string& rest, int line, VersionInfo* info)
{
    std::vector<WORD> numbers;
    if (!ReadNumbers(rest, &numbers) || numbers.size() != 2)
        return BadLine(line, "needs a language and a code page");
    info->translations.push_back({numbers[0], numbers[1]});
    return S_OK;
}

HRESULT ReadString(const std::string& rest, int line, VersionInfo* info)
{
    // Only the first blank separates, so the value keeps its own: "Name two words" gives "two
    // words". An entry without a blank has an empty value.
    size_t blank = rest.find(' ');
    std::string name = rest.substr(0, blank);
    std::string value = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    if (name.empty())
        return BadLine(line, "names no string entry");
    // Looks through the entries read from earlier lines.
    if (info->Find(name))
        return BadLine(line, "repeats a string entry");
    info->strings.emplace_back(name, value);
    return S_OK;
}

// Keywords are case-sensitive and must start the line; a leading blank makes the keyword empty and
// the line an error.
HRESULT ReadLine(const std::string& text, int line, VersionInfo* info)
{
    size_t blank = text.find(' ');
    std::string keyword = text.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    if (keyword == "fileversion")
        return ReadVersion(rest, line, info->fileVersion);
    if (keyword == "productversion")
        return ReadVersion(rest, line, info->productVersion);
    if (keyword == "translation")
        return ReadTranslation(rest, line, info);
    if (keyword == "string")
        return ReadString(rest, line, info);
    return BadLine(line, "is no entry of version information");
}

} // namespace

// The pointer refers into strings and becomes invalid when an entry is added.
const std::string* VersionInfo::Find(const std::string& name) const
{
    for (const auto& entry : strings) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

HRESULT ParseVersionInfo(const std::string& text, VersionInfo* info)
{
    VersionInfo parsed;
    // Drops everything from the first null on, such as padding after the text; without a null the
    // whole text is kept.
    std::istringstream lines(text.substr(0, text.find('\0')));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are counted too, so the number in an error matches the text.
        ++number;
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        HRESULT hr = ReadLine(line, number, &parsed);
        if (FAILED(hr))
            return hr;
    }
    *info = std::move(parsed);
    return S_OK;
}

HRESULT GetFileVersionInfo(const std::string& library, VersionInfo* info)
{
    std::vector<uint8_t> data;
    HRESULT hr = LoadResource(library, RT_VERSION, kVersionResourceId, &data);
    if (FAILED(hr))
        return hr;
    return ParseVersionInfo(std::string(data.begin(), data.end()), info);
}

} // namespace com
