#include "source_emission.h"

#include "error_reporter.h"
#include "group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The keywords and alternative tokens of C++17, and the keywords of C++20 for
// code compiled as such.
const char* const kKeywords[] = {
    "alignas",   "alignof",  "and",       "and_eq",    "asm",          "auto",          "bitand",
    "bitor",     "bool",     "break",     "case",      "catch",        "char",          "char16_t",
    "char32_t",  "class",    "compl",     "const",     "constexpr",    "const_cast",    "continue",
    "decltype",  "default",  "delete",    "do",        "double",       "dynamic_cast",  "else",
    "enum",      "explicit", "export",    "extern",    "false",        "float",         "for",
    "friend",    "goto",     "if",        "inline",    "int",          "long",          "mutable",
    "namespace", "new",      "noexcept",  "not",       "not_eq",       "nullptr",       "operator",
    "or",        "or_eq",    "private",   "protected", "public",       "register",      "reinterpret_cast",
    "return",    "short",    "signed",    "sizeof",    "static",       "static_assert", "static_cast",
    "struct",    "switch",   "template",  "this",      "thread_local", "throw",         "true",
    "try",       "typedef",  "typeid",    "typename",  "union",        "unsigned",      "using",
    "virtual",   "void",     "volatile",  "wchar_t",   "while",        "xor",           "xor_eq",
    "char8_t",   "concept",  "consteval", "constinit", "co_await",     "co_return",     "co_yield",
    "requires",
};

// The names the emitted code uses besides the headers' macros and
// enumerators: the classes it names, the locals that the generated function
// declares for the texts' code, and the operations that the design class
// and a static group's class declare beside the object members.
const char* const kEmittedCodeNames[] = {
    "ComponentBase", "DisplayFrame", "DisplayObject", "GLPolygon",     "Group", "Text",       "Vertex",
    "tmpLoc",        "vert",         "Calculate",     "CreateObjects", "Draw",  "PostCreate",
};

// The macros and enumerators of the runtime's headers, sorted (made at build
// time from the headers themselves).
const char* const kHeaderNames[] = {
#include "runtime_header_names.inc"
};

const char kStaticClassSuffix[] = "_static";

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsIdentifier(const char* name)
{
    if (!name || !IsIdentifierStart(name[0]))
        return false;
    for (const char* p = name; *p; ++p)
        if (!IsIdentifierPart(*p))
            return false;
    return true;
}

template <size_t N>
bool Listed(const char* const (&words)[N], const char* name)
{
    return std::any_of(std::begin(words), std::end(words),
                       [name](const char* word) { return std::strcmp(word, name) == 0; });
}

bool IsHeaderName(const char* name)
{
    return std::binary_search(std::begin(kHeaderNames), std::end(kHeaderNames), name,
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// Reserved to the implementation in any scope: a double underscore, or an
// underscore and a capital letter at the start.
bool IsReserved(const char* name)
{
    return std::strstr(name, "__") || (name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z');
}

bool EndsInStaticClassSuffix(const char* name)
{
    const size_t n = std::strlen(name), suffix = sizeof kStaticClassSuffix - 1;
    return n >= suffix && std::strcmp(name + n - suffix, kStaticClassSuffix) == 0;
}

// Whether an identifier is taken, as an object's name or as a class name.
bool IsTaken(const char* identifier)
{
    return Listed(kKeywords, identifier) || IsReserved(identifier) || IsHeaderName(identifier) ||
           Listed(kEmittedCodeNames, identifier);
}

std::string StaticClassName(const char* name)
{
    return std::string(name) + kStaticClassSuffix;
}

bool Refused(const char* name, const char* why)
{
    ReportError("No source for \"%s\": %s", name ? name : "", why);
    return false;
}

bool IsStaticGroup(const DisplayObject& obj)
{
    const Group* group = dynamic_cast<const Group*>(&obj);
    return group && group->IsStatic;
}

// Whether obj is the first object of its name in its tree.
bool IsFirstOfItsName(const DisplayObject& obj)
{
    const Group* top = obj.ParentGroup();
    while (top && top->ParentGroup())
        top = top->ParentGroup();
    return !top || top->FindByName(obj.InstanceName()) == &obj;
}

// Why name cannot be emitted (as a static group's, whose class is named
// after it, when asked), or null when it can.
const char* RefusalOf(const char* name, bool asStaticGroup)
{
    if (!IsIdentifier(name))
        return "the name is not a C++ identifier";
    if (IsTaken(name) || EndsInStaticClassSuffix(name))
        return "the name is taken in emitted source";
    if (asStaticGroup && IsTaken(StaticClassName(name).c_str()))
        return "the name of its class is taken in emitted source";
    return nullptr;
}

const char* ObjectRefusalOf(const DisplayObject& obj)
{
    if (const char* refusal = RefusalOf(obj.InstanceName(), IsStaticGroup(obj)))
        return refusal;
    return IsFirstOfItsName(obj) ? nullptr : "an object before it in its tree has that name";
}

bool Checked(const char* name, const char* refusal)
{
    return !refusal || Refused(name, refusal);
}

} // namespace

bool IsSourceName(const char* name)
{
    return !RefusalOf(name, false);
}

bool IsStaticGroupSourceName(const char* name)
{
    return !RefusalOf(name, true);
}

bool CheckSourceName(const char* name)
{
    return Checked(name, RefusalOf(name, false));
}

bool CheckStaticGroupSourceName(const char* name)
{
    return Checked(name, RefusalOf(name, true));
}

bool IsObjectSourceName(const DisplayObject& obj)
{
    return !ObjectRefusalOf(obj);
}

bool CheckObjectSourceName(const DisplayObject& obj)
{
    return Checked(obj.InstanceName(), ObjectRefusalOf(obj));
}

std::string SourceReals(const char* format, const Vertex& v)
{
    return SourceReal(format, v.x) + "," + SourceReal(format, v.y) + "," + SourceReal(format, v.z);
}

std::string SourceReal(const char* format, float value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-__builtin_nanf(\"\")" : "__builtin_nanf(\"\")";
    if (std::isinf(value))
        return value > 0 ? "__builtin_inff()" : "-__builtin_inff()";
    char text[64]; // room for every finite float in the formats of emitted source
    std::snprintf(text, sizeof text, format, value);
    return text;
}
