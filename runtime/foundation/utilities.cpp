#include "utilities.h"

#include "error_reporter.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Writes the escaped form of in, never cutting an escape; escapeOf(c,
// previous, escape) writes the form of c (at most 7 characters) into escape
// and answers its length.
template <typename EscapeOf>
int Escape(char* out, const char* in, int max, EscapeOf escapeOf)
{
    if (!out || max < 1)
        return 0;
    int written = 0;
    char previous = '\0';
    for (const char* p = in ? in : ""; *p; previous = *p++) {
        char escape[8];
        const int n = escapeOf(*p, previous, escape);
        if (written + n > max - 1)
            break;
        std::memcpy(out + written, escape, static_cast<size_t>(n));
        written += n;
    }
    out[written] = '\0';
    return written;
}

char ResourceEscapeFor(char c)
{
    switch (c) {
    case '\n': return 'n';
    case '\\': return '\\';
    case '\t': return 't';
    case ' ': return 's';
    default: return 0;
    }
}

// The character that the pair of a backslash and second stands for, or 0
// when the pair is no escape.
char ResourceCharacterOf(char second)
{
    switch (second) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 's': return ' ';
    case '\\': return '\\';
    default: return 0;
    }
}

// Writes c as a backslash and second, or as it is when second is 0.
int WritePair(char c, char second, char* escape)
{
    if (!second) {
        escape[0] = c;
        return 1;
    }
    escape[0] = '\\';
    escape[1] = second;
    return 2;
}

// Writes c as a quoted source string holds it into escape and answers its
// length: quotes, line ends and backslashes escaped, the second question mark
// of a pair too, so that no trigraph forms, and every byte from 0x80 up in
// octal, so that the source holds no text of an unknown encoding.
int CEscapeOf(char c, char previous, char* escape)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80)
        return std::snprintf(escape, 8, "\\%03o", byte);
    char second = 0;
    switch (c) {
    case '"': second = '"'; break;
    case '\n': second = 'n'; break;
    case '\r': second = 'r'; break;
    case '\\': second = '\\'; break;
    case '?': second = previous == '?' ? '?' : 0; break;
    default: break;
    }
    return WritePair(c, second, escape);
}

} // namespace

int EscapeResourceString(char* out, const char* in, int max)
{
    return Escape(out, in, max, [](char c, char, char* escape) { return WritePair(c, ResourceEscapeFor(c), escape); });
}

int EscapeResourceValue(char* out, const char* in, int max)
{
    return Escape(out, in, max, [](char c, char, char* escape) {
        return WritePair(c, c == '\r' ? 'r' : ResourceEscapeFor(c), escape);
    });
}

int UnescapeResourceValue(char* out, const char* in, int max)
{
    if (!out || max < 1)
        return 0;
    int written = 0;
    for (const char* p = in ? in : ""; *p && written < max - 1; ++p) {
        const char unescaped = p[0] == '\\' ? ResourceCharacterOf(p[1]) : 0;
        if (unescaped)
            ++p;
        out[written++] = unescaped ? unescaped : *p;
    }
    out[written] = '\0';
    return written;
}

int EscapeCString(char* out, const char* in, int max)
{
    return Escape(out, in, max, CEscapeOf);
}

void ToBackslashes(char* s, int n)
{
    if (!s)
        return;
    for (int i = 0; i < n && s[i]; ++i)
        if (s[i] == '/')
            s[i] = '\\';
}

std::string MakeDirectoryPath(const char* path)
{
    std::string result = path ? path : "";
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

bool OpenFile(const char* path, const char* mode, FILE** out)
{
    *out = path ? std::fopen(path, mode) : nullptr;
    if (!*out) {
        ReportError("Unable to open file(%s)", path ? path : "");
        return false;
    }
    return true;
}

bool HoldsLineBreak(const char* s)
{
    return s && std::strpbrk(s, "\r\n");
}

bool ParseBool(const char* s)
{
    if (!s)
        return false;
    return strcasecmp(s, "TRUE") == 0 || std::strcmp(s, "1") == 0;
}

std::string FileExtension(const char* path)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char* p = path ? path : ""; *p; ++p) {
        if (*p == '.') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces.size() >= 2 ? pieces.back() : std::string();
}
