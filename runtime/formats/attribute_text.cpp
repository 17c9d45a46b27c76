#include "attribute_text.h"

#include "error_reporter.h"
#include "utilities.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsObjectEnd(char c)
{
    return c == ' ' || c == '\t' || c == '.';
}

// Turns every carriage return that stands before a line feed into part of it.
void DropCarriageReturns(char* line)
{
    char* to = line;
    for (const char* from = line; *from; ++from)
        if (!(from[0] == '\r' && from[1] == '\n'))
            *to++ = *from;
    *to = '\0';
}

// Ends a line read from a file where its text ends: at a NUL byte, and
// before the carriage returns that close it. No value can then end in a
// carriage return, which the writer would write and the reader drop.
void DropLineEnd(char* line)
{
    size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == '\r')
        line[--length] = '\0';
}

// Ends the token that starts at start at the first character for which isEnd
// holds (consuming it) or at the end of the text; answers where the next
// token may start.
template <typename IsEnd>
char* CutToken(char* start, IsEnd isEnd)
{
    char* p = start;
    while (*p && !isEnd(*p))
        ++p;
    if (*p)
        *p++ = '\0';
    return p;
}

bool Fits(const char* token, int limit)
{
    return std::strlen(token) <= static_cast<size_t>(limit);
}

enum class Number { None, OutOfRange, Read };

Number ToInt(const char*& text, int32_t& out)
{
    char* stop = nullptr;
    errno = 0;
    const long value = std::strtol(text, &stop, 10);
    if (stop == text)
        return Number::None;
    text = stop;
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return Number::OutOfRange;
    out = static_cast<int32_t>(value);
    return Number::Read;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* p)
{
    while (IsDigit(*p))
        ++p;
    return p;
}

// The end of the decimal number at the start of number: an optional sign,
// digits with an optional fraction (a digit on one side of the point at
// least), an optional exponent; number itself when there is none.
const char* DecimalEnd(const char* number)
{
    const char* p = number;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    p = SkipDigits(p);
    bool hasDigits = p > digits;
    if (*p == '.') {
        const char* fraction = ++p;
        p = SkipDigits(p);
        hasDigits = hasDigits || p > fraction;
    }
    if (!hasDigits)
        return number;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit(*exponent))
            p = SkipDigits(exponent);
    }
    return p;
}

Number ToReal(const char*& text, float& out)
{
    const char* number = text;
    while (std::isspace(static_cast<unsigned char>(*number)))
        ++number;
    const char* end = DecimalEnd(number);
    if (end == number)
        return Number::None;
    text = end;
    // strtod reads further than a decimal only where the number goes on in
    // a form of its own (a hexadecimal one); that one is read alone.
    char* stop = nullptr;
    double value = std::strtod(number, &stop);
    if (stop != end)
        value = std::strtod(std::string(number, end).c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return Number::OutOfRange;
    out = static_cast<float>(value);
    return Number::Read;
}

// The file loads under way, and whether one of them reported already.
int loadsUnderWay = 0;
bool reportedInLoad = false;
int lastLoad = 0;

} // namespace

bool SplitResourceLine(char* line, ResourceLine* parts)
{
    if (!line)
        return false;
    DropCarriageReturns(line);

    char* p = line;
    while (IsObjectEnd(*p))
        ++p;
    if (!*p)
        return false;
    char* object = p;
    p = CutToken(p, IsObjectEnd);

    while (*p == ':')
        ++p;
    if (!*p)
        return false;
    char* key = p;
    p = CutToken(p, [](char c) { return c == ':'; });

    while (*p == '\n')
        ++p;
    if (!*p)
        return false;
    char* value = p;
    CutToken(p, [](char c) { return c == '\n'; });
    while (*value == ' ' || *value == '\t')
        ++value;

    if (!Fits(object, kMaxResourceObjectName) || !Fits(key, kMaxResourceKey) || !Fits(value, kMaxResourceValue))
        return false;
    parts->object = object;
    parts->key = key;
    parts->value = value;
    return true;
}

bool IsObjectToken(const char* name)
{
    const size_t length = std::strlen(name);
    return length > 0 && length <= static_cast<size_t>(kMaxResourceObjectName) &&
           std::strcspn(name, " \t.\r\n") == length;
}

int ValueRoom(const char* object, const char* key)
{
    // The line "object.key: value" and its line feed.
    const int room = kMaxResourceLine - 1 - static_cast<int>(std::strlen(object) + 1 + std::strlen(key) + 2);
    return room < kMaxResourceValue ? room : kMaxResourceValue;
}

bool LineCarries(const char* object, const char* key, const char* value)
{
    return value[0] != ' ' && value[0] != '\t' && !HoldsLineBreak(value) &&
           std::strlen(value) <= static_cast<size_t>(ValueRoom(object, key));
}

bool ResourceLineReader::Next(char (&line)[kMaxResourceLine + 1])
{
    for (;;) {
        int length = 0;
        bool tooLong = false;
        int c;
        while ((c = std::getc(file)) != EOF && c != '\n') {
            if (length < kMaxResourceLine)
                line[length++] = static_cast<char>(c);
            else
                tooLong = true;
        }
        if (c == EOF && length == 0)
            return false;
        if (c == '\n' && length > 0 && line[length - 1] == '\r')
            --length;
        line[length] = '\0';
        // The line and its line feed must fit in kMaxResourceLine characters.
        const bool fits = !tooLong && length < kMaxResourceLine;
        DropLineEnd(line);
        if (fits)
            return true;
        if (c == EOF)
            return false;
    }
}

template <typename T, typename Convert>
bool ValueScanner::Read(T& out, Convert convert)
{
    if (stopped)
        return false;
    T value{};
    const Number result = convert(next, value);
    if (result != Number::Read) {
        stopped = true;
        broken = result == Number::OutOfRange;
        return false;
    }
    out = value;
    return true;
}

bool ValueScanner::Int(int32_t& out)
{
    return Read(out, ToInt);
}

bool ValueScanner::Real(float& out)
{
    return Read(out, ToReal);
}

bool LeadingInt(const char* value, int32_t& out)
{
    out = 0;
    return ToInt(value, out) != Number::OutOfRange;
}

bool LeadingReal(const char* value, float& out)
{
    out = 0.0f;
    return ToReal(value, out) != Number::OutOfRange;
}

const char* FormatExactReal(float value, char (&out)[kExactRealSize])
{
    // Large values would print every digit of their integer part.
    constexpr int kLongestFixed = 16;
    int length = std::snprintf(out, sizeof out, "%9.4f", value);
    float back = 0.0f;
    if (length > kLongestFixed || !LeadingReal(out, back) || back != value)
        std::snprintf(out, sizeof out, "%.9g", value);
    return out;
}

std::string ExactReals(std::initializer_list<float> values)
{
    std::string text;
    char real[kExactRealSize];
    for (float value : values) {
        if (!text.empty())
            text += ' ';
        text += FormatExactReal(value, real);
    }
    return text;
}

bool ReadRgba(const char* value, uint8_t* rgba)
{
    ValueScanner scanner(value);
    int32_t read[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    for (int32_t& component : read)
        scanner.Int(component);
    if (scanner.Broken())
        return false;
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<uint8_t>(read[i] & 0xFF);
    return true;
}

void WriteRgbaLine(FILE* f, const char* object, const char* key, const uint8_t* rgba)
{
    std::fprintf(f, "%s.%s: %d %d %d %d\n", object, key, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void ReportUnknownResource(const char* what)
{
    if (loadsUnderWay > 0) {
        if (reportedInLoad)
            return;
        reportedInLoad = true;
    }
    ReportError("Unknown Resource (%s)", what ? what : "");
}

ResourceLoadScope::ResourceLoadScope()
{
    if (loadsUnderWay++ == 0) {
        reportedInLoad = false;
        lastLoad = lastLoad == INT_MAX ? 1 : lastLoad + 1;
    }
}

ResourceLoadScope::~ResourceLoadScope()
{
    --loadsUnderWay;
}

int CurrentResourceLoad()
{
    return loadsUnderWay > 0 ? lastLoad : 0;
}
