#ifndef KVR_ATTRIBUTE_TEXT_H
#define KVR_ATTRIBUTE_TEXT_H

#include "display_object.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

// The line syntax of the attribute text: "object.key: value", one attribute
// of one object per line. Files come from outside, so every limit below makes
// a line that breaks it ignored whole.

// Characters of a line, its line feed included (a carriage return before
// the line feed belongs to the line end and is not counted).
constexpr int kMaxResourceLine = 255;
// Every instance name an object holds.
constexpr int kMaxResourceObjectName = kMaxInstanceName;
constexpr int kMaxResourceKey = 63;
constexpr int kMaxResourceValue = 127;
// Most entries that a count line may give an object's arrays.
constexpr int kMaxResourceArrayCount = 65536;

struct ResourceLine {
    const char* object = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
};

// Cuts line in place into its object name, key and value. Answers false for
// a line to ignore: a part missing, or one longer than its limit.
bool SplitResourceLine(char* line, ResourceLine* parts);

// Whether name reads back as the object token of a line: not empty, within
// kMaxResourceObjectName, without the blanks, tabs and dots that end the token
// and the line breaks that end the line.
bool IsObjectToken(const char* name);

// The characters that a value of key may hold on a line of object: the
// value's limit, or fewer where the object's name leaves less of the line.
int ValueRoom(const char* object, const char* key);
// Whether the line "object.key: value" reads back as value: one line without
// a carriage return, no blank or tab at its start (the reader drops those),
// and no longer than ValueRoom.
bool LineCarries(const char* object, const char* key, const char* value);

// Reads the lines of an attribute file, passing over every line that is
// longer than kMaxResourceLine.
class ResourceLineReader {
public:
    explicit ResourceLineReader(FILE* file) : file(file) {}

    // The next line that fits, without its line end, in line; false at the
    // end of the file.
    bool Next(char (&line)[kMaxResourceLine + 1]);

private:
    FILE* file;
};

// Reads the numbers of a value in order, separated by white space: each
// read that finds no number fails, and so does every read after it. Integers
// are decimal digits, reals decimal numbers with an optional fraction and
// exponent, each with an optional sign (no hexadecimal, no "inf" or "nan"). A
// number that is out of range (an integer beyond 32 bits, a real that is not
// a finite float) fails too and marks the value broken: the caller ignores
// the line.
class ValueScanner {
public:
    explicit ValueScanner(const char* value) : next(value) {}

    // On success stores the number in out; otherwise out keeps its value.
    bool Int(int32_t& out);
    bool Real(float& out);
    bool Broken() const { return broken; }

private:
    template <typename T, typename Convert>
    bool Read(T& out, Convert convert);

    const char* next;
    bool stopped = false;
    bool broken = false;
};

// Reads four colour bytes, each kept to its low 8 bits, into rgba; bytes
// missing from the value keep theirs. False, with rgba unchanged, for a
// broken value.
bool ReadRgba(const char* value, uint8_t* rgba);
// Writes the line "object.key: r g b a".
void WriteRgbaLine(FILE* f, const char* object, const char* key, const uint8_t* rgba);

// Reports "Unknown Resource (%s)" with what. While a file loads, only the
// first report of the load is made, so that a broken file cannot raise one
// alert per line.
void ReportUnknownResource(const char* what);

// Marks a file load for ReportUnknownResource and CurrentResourceLoad as
// long as it lives. Loads nest: the outermost one counts.
class ResourceLoadScope {
public:
    ResourceLoadScope();
    ~ResourceLoadScope();

    ResourceLoadScope(const ResourceLoadScope&) = delete;
    ResourceLoadScope& operator=(const ResourceLoadScope&) = delete;
};

// A number of the file load under way, another for each load; 0 while none
// is.
int CurrentResourceLoad();

// Room for any float that FormatExactReal writes.
constexpr int kExactRealSize = 64;
// value as "%9.4f" when that reads back as the same float in at most 16
// characters, otherwise with the nine significant digits that always do;
// answers out. What a save writes so loads back unchanged, and every line
// of reals stays within the value's limit.
const char* FormatExactReal(float value, char (&out)[kExactRealSize]);
// The values as FormatExactReal writes them, separated by blanks.
std::string ExactReals(std::initializer_list<float> values);

// The integer at the start of value, 0 when there is none; false when it is
// out of range.
bool LeadingInt(const char* value, int32_t& out);
// The decimal real at the start of value, 0 when there is none; false when
// it lies beyond the float range.
bool LeadingReal(const char* value, float& out);

#endif
