#include "source_emission.h"

#include "error_reporter.h"

#include <cstring>

namespace {

const char* const kReservedWords[] = {
    "alignas",   "alignof",  "and",      "and_eq",    "asm",          "auto",          "bitand",
    "bitor",     "bool",     "break",    "case",      "catch",        "char",          "char16_t",
    "char32_t",  "class",    "compl",    "const",     "constexpr",    "const_cast",    "continue",
    "decltype",  "default",  "delete",   "do",        "double",       "dynamic_cast",  "else",
    "enum",      "explicit", "export",   "extern",    "false",        "float",         "for",
    "friend",    "goto",     "if",       "inline",    "int",          "long",          "mutable",
    "namespace", "new",      "noexcept", "not",       "not_eq",       "nullptr",       "operator",
    "or",        "or_eq",    "private",  "protected", "public",       "register",      "reinterpret_cast",
    "return",    "short",    "signed",   "sizeof",    "static",       "static_assert", "static_cast",
    "struct",    "switch",   "template", "this",      "thread_local", "throw",         "true",
    "try",       "typedef",  "typeid",   "typename",  "union",        "unsigned",      "using",
    "virtual",   "void",     "volatile", "wchar_t",   "while",        "xor",           "xor_eq",
    "NULL",      "TRUE",     "FALSE",
};

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

} // namespace

bool IsSourceName(const char* name)
{
    if (!name || !IsIdentifierStart(name[0]))
        return false;
    for (const char* p = name; *p; ++p)
        if (!IsIdentifierPart(*p))
            return false;
    for (const char* word : kReservedWords)
        if (std::strcmp(word, name) == 0)
            return false;
    return true;
}

bool CheckSourceName(const char* name)
{
    if (IsSourceName(name))
        return true;
    ReportError("No source for \"%s\": the name is not a C++ identifier", name ? name : "");
    return false;
}
