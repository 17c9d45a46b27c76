/*
 * Reads a type library's text line by line into a LibraryDescription. ParseTypeLibraryText cuts
 * the text at newlines, Tokenize splits a line into words and quoted texts, and Parser::Line picks
 * a handler by the first word; the handler takes the rest through a LineReader. The handlers share
 * the type being filled, so the library line must come first and members must stand between a
 * type's opening line and its end. Interface names in coclasses are resolved last, in Finish, once
 * every type is known. Malformed input throws ParseError, which ParseTypeLibraryText turns into a
 * failure that names the line.
 */
#include "com/error.h"
#include "com/type_library_model.h"

#include <charconv>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace com {
namespace {

// One word of a line. The quoted mark lets the readers of names, identifiers and types refuse text
// in quotes, and it tells a help string from an option. A bare word has at least one character; a
// quoted text may be empty.
struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown while splitting, reading or checking a line. The reason carries no line number, because
// only ParseTypeLibraryText knows it and adds it when it catches the error.
class ParseError {
public:
    explicit ParseError(std::string reason) : reason(std::move(reason)) {}
    const std::string& Reason() const { return reason; }

private:
    std::string reason;
};

// A carriage return counts as a blank, so lines ending in CR LF read like any others. A quote also
// ends a bare word: ab"c d" gives the word ab and then the quoted text c d.
std::vector<Token> Tokenize(const std::string& line)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            return tokens;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // A backslash escapes only a quote or another backslash. Before any other
                // character it stays in the text, so C:\dir keeps its backslash, while \" adds a
                // quote without ending the text.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                token.text.push_back(line[i]);
            }
            // The loop stops at the closing quote or at the end of the line; in the second case
            // the quote was never closed.
            if (i >= line.size())
                throw ParseError("unterminated quoted text");
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                token.text.push_back(line[i++]);
        }
        tokens.push_back(token);
    }
}

// What the counts of TYPEATTR::cFuncs and FUNCDESC::cParams hold.
constexpr size_t kMaxMembers = 0xFFFF;
constexpr size_t kMaxParameters = 0x7FFF;

// Lowers ASCII letters only, whatever the locale. That covers every name IsName accepts, and
// AddMember relies on it to treat Width and width as one name.
std::string FoldedName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// ASCII letters, digits and underscores, with no digit in front: _x1 passes, 1x and the empty text
// fail.
bool IsName(const std::string& text)
{
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

// Hands out the words of one line in order and checks each for the form its place calls for. The
// line must have at least one word, because Keyword reads tokens[0] without a check.
class LineReader {
public:
    explicit LineReader(std::vector<Token> tokens) : tokens(std::move(tokens)) {}

    const std::string& Keyword() const { return tokens[0].text; }
    bool AtEnd() const { return next >= tokens.size(); }

    // The reference points into tokens and stays valid as long as the reader, since the list does
    // not change after construction. The argument only names the missing part in the error.
    const Token& Take(const char* what)
    {
        if (AtEnd())
            throw ParseError(std::string("missing ") + what);
        return tokens[next++];
    }

    std::string Name(const char* what)
    {
        const Token& token = Take(what);
        if (token.quoted || !IsName(token.text))
            throw ParseError("\"" + token.text + "\" is not a valid " + what);
        return token.text;
    }

    GUID Guid()
    {
        const Token& token = Take("identifier");
        GUID guid;
        if (token.quoted || FAILED(GuidFromString(token.text.c_str(), &guid)))
            throw ParseError("\"" + token.text + "\" is not a braced identifier");
        return guid;
    }

    std::string Quoted(const char* what)
    {
        const Token& token = Take(what);
        if (!token.quoted)
            throw ParseError(std::string("the ") + what + " needs double quotes");
        return token.text;
    }

    // A decimal number, or a hexadecimal one after "0x".
    DWORD Unsigned(const char* what)
    {
        const Token& token = Take(what);
        // A lone 0x leaves no digits and is refused by first == last. from_chars reads no minus
        // sign into an unsigned value and reports one that does not fit: 0x1F gives 31, while -1
        // and 4294967296 fail.
        bool hexadecimal = token.text.compare(0, 2, "0x") == 0;
        const char* first = token.text.data() + (hexadecimal ? 2 : 0);
        const char* last = token.text.data() + token.text.size();
        DWORD value = 0;
        auto parsed = std::from_chars(first, last, value, hexadecimal ? 16 : 10);
        if (token.quoted || first == last || parsed.ec != std::errc() || parsed.ptr != last)
            throw ParseError("\"" + token.text + "\" is not a " + what);
        return value;
    }

    // <major>.<minor>
    std::pair<WORD, WORD> Version()
    {
        const std::string& text = Take("version").text;
        size_t dot = text.find('.');
        unsigned major = 0;
        unsigned minor = 0;
        const char* end = text.data() + text.size();
        bool valid = dot != std::string::npos;
        if (valid) {
            auto first = std::from_chars(text.data(), text.data() + dot, major);
            auto second = std::from_chars(text.data() + dot + 1, end, minor);
            // Both numbers are decimal and must use up their side of the first dot. 1.10 gives 1
            // and 10; 1.2.3 fails because the second number stops at the next dot, and .5 because
            // the first side is empty. The range is checked before the casts to WORD, which would
            // turn 65536 into 0.
            valid = first.ec == std::errc() && first.ptr == text.data() + dot && second.ec == std::errc() &&
                    second.ptr == end && major <= 0xFFFF && minor <= 0xFFFF;
        }
        if (!valid)
            throw ParseError("\"" + text + "\" is not a version (major.minor)");
        return {static_cast<WORD>(major), static_cast<WORD>(minor)};
    }

    // Signed and decimal, so negative DISPIDs other than -1 are accepted.
    MEMBERID DispatchId()
    {
        const Token& token = Take("DISPID");
        MEMBERID id = 0;
        const char* last = token.text.data() + token.text.size();
        auto parsed = std::from_chars(token.text.data(), last, id);
        if (token.quoted || parsed.ec != std::errc() || parsed.ptr != last)
            throw ParseError("\"" + token.text + "\" is not a DISPID");
        // Name lookups answer -1 for unknown names, and documentation lookups
        // take it for the type itself.
        if (id == MEMBERID_NIL)
            throw ParseError("DISPID -1 (DISPID_UNKNOWN) cannot name a member");
        return id;
    }

    // The flags named among the remaining words (each bit of the matching
    // entry of names), and the help string when the line ends with one.
    WORD Options(std::initializer_list<std::pair<const char*, WORD>> names, std::string* help)
    {
        WORD flags = 0;
        while (!AtEnd()) {
            const Token& token = Take("option");
            if (token.quoted) {
                if (!AtEnd())
                    throw ParseError("text after the help string");
                *help = token.text;
                return flags;
            }
            bool known = false;
            for (const auto& [name, bit] : names) {
                if (token.text == name) {
                    flags |= bit;
                    known = true;
                }
            }
            // A word missing from the list is an error instead of being skipped, so a misspelt
            // option cannot go unnoticed.
            if (!known)
                throw ParseError("unknown word \"" + token.text + "\"");
        }
        return flags;
    }

    void ExpectEnd()
    {
        if (!AtEnd())
            throw ParseError("unexpected \"" + tokens[next].text + "\"");
    }

private:
    std::vector<Token> tokens;
    // Starts at 1 because word 0 is the keyword, which Keyword reads without consuming it.
    size_t next = 1;
};

struct TypeName {
    const char* name;
    VARTYPE type;
};

// The names match with their exact case. void stands for VT_EMPTY, which ParseType accepts as a
// result only.
constexpr TypeName kTypeNames[] = {
    {"short", VT_I2},        {"long", VT_I4},     {"float", VT_R4},          {"double", VT_R8},
    {"bool", VT_BOOL},       {"string", VT_BSTR}, {"dispatch", VT_DISPATCH}, {"unknown", VT_UNKNOWN},
    {"variant", VT_VARIANT}, {"void", VT_EMPTY},
};

// The result argument tells whether the word stands for a method's result, where void is allowed
// and a reference is not. One trailing asterisk marks a by-reference parameter: long* gives VT_I4
// | VT_BYREF. string* fails, because only the numeric types and bool can be passed by reference.
VARTYPE ParseType(const Token& token, bool result)
{
    std::string name = token.text;
    bool byReference = !name.empty() && name.back() == '*';
    if (byReference)
        name.pop_back();
    for (const TypeName& entry : kTypeNames) {
        // A quoted word matches no entry and so ends as an unknown type.
        if (token.quoted || name != entry.name)
            continue;
        bool numeric = entry.type == VT_I2 || entry.type == VT_I4 || entry.type == VT_R4 || entry.type == VT_R8 ||
                       entry.type == VT_BOOL;
        if (entry.type == VT_EMPTY && !result)
            throw ParseError("void is only a result type");
        if (byReference && (result || !numeric))
            throw ParseError("\"" + token.text + "\" cannot be passed by reference");
        return static_cast<VARTYPE>(byReference ? entry.type | VT_BYREF : entry.type);
    }
    throw ParseError("unknown type \"" + token.text + "\"");
}

// Fills the description from lines passed in order to Line, followed by one call of Finish. After
// a ParseError the description is only partly filled and has to be thrown away.
class Parser {
public:
    explicit Parser(LibraryDescription* library) : library(library) {}

    void Line(std::vector<Token> tokens)
    {
        // Skips blank lines and lines whose first word begins with #. Reading text[0] needs no
        // length check, since a bare word is never empty.
        if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#'))
            return;
        LineReader reader(std::move(tokens));
        // Taken from the reader because tokens has been moved into it. The reference lasts as long
        // as the reader does.
        const std::string& keyword = reader.Keyword();
        if (!haveLibrary && keyword != "library")
            throw ParseError("the first declaration must be the library line");
        if (keyword == "library")
            Library(reader);
        else if (keyword == "import")
            Import(reader);
        else if (keyword == "dispinterface" || keyword == "coclass")
            OpenType(reader, keyword == "coclass" ? TKIND_COCLASS : TKIND_DISPATCH);
        else if (keyword == "property" || keyword == "method")
            Member(reader, keyword == "property");
        else if (keyword == "default" || keyword == "source")
            Implemented(reader, keyword == "source");
        else if (keyword == "end")
            CloseType(reader);
        else
            throw ParseError("unknown declaration \"" + keyword + "\"");
    }

    // Makes the checks that have to wait for the last line: that there was a library line, that
    // the last type was closed, and that each interface named in a coclass exists.
    void Finish()
    {
        if (!haveLibrary)
            throw ParseError("no library line");
        if (current)
            throw ParseError("missing end of " + current->name);
        // Only dispinterfaces enter the map, but the index counts all types: with a coclass first
        // and a dispinterface second, the dispinterface's name resolves to 1. Doing this at the
        // end lets a coclass name a dispinterface declared after it. The names must match in case.
        std::unordered_map<std::string, size_t> dispinterfaces;
        for (size_t i = 0; i < library->types.size(); ++i) {
            if (library->types[i].kind == TKIND_DISPATCH)
                dispinterfaces.emplace(library->types[i].name, i);
        }
        for (TypeDescription& type : library->types) {
            for (ImplementedType& implemented : type.implemented) {
                auto found = dispinterfaces.find(implemented.name);
                if (found == dispinterfaces.end())
                    throw ParseError("no dispinterface named " + implemented.name);
                implemented.typeIndex = found->second;
            }
        }
    }

private:
    void Library(LineReader& reader)
    {
        if (haveLibrary)
            throw ParseError("a second library line");
        library->name = reader.Name("library name");
        library->guid = reader.Guid();
        std::tie(library->major, library->minor) = reader.Version();
        while (!reader.AtEnd()) {
            const Token& token = reader.Take("option");
            // The options can come in any order, but a quoted help string must be the last word.
            // lcid, helpfile and helpcontext each consume the word after them as their value.
            if (token.quoted) {
                if (!reader.AtEnd())
                    throw ParseError("text after the help string");
                library->help = token.text;
            } else if (token.text == "control") {
                library->flags |= LIBFLAG_FCONTROL;
            } else if (token.text == "lcid") {
                library->lcid = reader.Unsigned("locale");
            } else if (token.text == "helpfile") {
                library->helpFile = reader.Quoted("help file");
            } else if (token.text == "helpcontext") {
                library->helpContext = reader.Unsigned("help context");
            } else {
                throw ParseError("unknown word \"" + token.text + "\"");
            }
        }
        haveLibrary = true;
    }

    void Import(LineReader& reader)
    {
        if (current)
            throw ParseError("imports belong outside of types");
        ImportedLibrary imported;
        imported.name = reader.Name("library name");
        imported.guid = reader.Guid();
        std::tie(imported.major, imported.minor) = reader.Version();
        reader.ExpectEnd();
        library->imports.push_back(imported);
    }

    // Adds a type to the library and makes it the current one, which receives the following lines
    // until its end line.
    void OpenType(LineReader& reader, TYPEKIND kind)
    {
        if (current)
            throw ParseError("missing end of " + current->name);
        TypeDescription type;
        type.kind = kind;
        type.name = reader.Name("type name");
        type.guid = reader.Guid();
        if (kind == TKIND_COCLASS) {
            // A bit private to this method that carries the word noncreatable out of Options. It
            // is masked out of the type's flags and shows there only as a missing
            // TYPEFLAG_FCANCREATE, so a coclass is creatable unless its line says otherwise.
            constexpr WORD kNonCreatable = 0x1;
            WORD options =
                reader.Options({{"control", TYPEFLAG_FCONTROL}, {"noncreatable", kNonCreatable}}, &type.help);
            type.flags = static_cast<WORD>((options & TYPEFLAG_FCONTROL) |
                                           ((options & kNonCreatable) ? 0 : TYPEFLAG_FCANCREATE));
        } else {
            type.flags = reader.Options({{"hidden", TYPEFLAG_FHIDDEN}}, &type.help);
        }
        // Names and identifiers are each unique across dispinterfaces and coclasses together.
        // Identifiers are compared as GuidToString writes them, so two spellings of one GUID in
        // the text still collide.
        if (!typeNames.insert(type.name).second || !typeIds.insert(GuidToString(type.guid)).second)
            throw ParseError("a second type named " + type.name + " or with its identifier");
        library->types.push_back(type);
        // This points into the vector, and growing the vector could leave it dangling. That is why
        // it is taken after push_back and why a type can be added only while current is null.
        current = &library->types.back();
        // DISPIDs and member names need to agree only within one type, so two dispinterfaces may
        // both use DISPID 1.
        memberKinds.clear();
        idOfName.clear();
        nameOfId.clear();
    }

    void Member(LineReader& reader, bool property)
    {
        if (!current || current->kind != TKIND_DISPATCH)
            throw ParseError("members belong in a dispinterface");
        TypeMember member;
        member.id = reader.DispatchId();
        member.name = reader.Name("member name");
        // A property becomes a get member whose result is its type. Unless it is readonly, a put
        // member follows with the same DISPID, name and help, no result and one parameter called
        // value. A writable property therefore counts twice towards kMaxMembers.
        if (property) {
            VARTYPE type = ParseType(reader.Take("property type"), false);
            if (type & VT_BYREF)
                throw ParseError("a property cannot be by reference");
            constexpr WORD kReadOnly = 1;
            bool readOnly = reader.Options({{"readonly", kReadOnly}}, &member.help) != 0;
            member.kind = INVOKE_PROPERTYGET;
            member.result = type;
            AddMember(member);
            if (!readOnly) {
                member.kind = INVOKE_PROPERTYPUT;
                member.result = VT_EMPTY;
                member.parameterTypes = {type};
                member.parameterNames = {"value"};
                AddMember(member);
            }
            return;
        }
        member.result = ParseType(reader.Take("result type"), true);
        // The rest of a method line is read as pairs of type and name, with no options or help
        // string. The line "method 5 Move void long x long y" gives DISPID 5, no result and two
        // VT_I4 parameters, x and y.
        while (!reader.AtEnd()) {
            if (member.parameterTypes.size() >= kMaxParameters)
                throw ParseError("a method takes at most " + std::to_string(kMaxParameters) + " parameters");
            member.parameterTypes.push_back(ParseType(reader.Take("parameter type"), false));
            member.parameterNames.push_back(reader.Name("parameter name"));
        }
        AddMember(member);
    }

    // Members of one type pair one name with one DISPID, and hold each
    // DISPID once per kind.
    void AddMember(const TypeMember& member)
    {
        if (current->members.size() >= kMaxMembers)
            throw ParseError("a dispinterface holds at most " + std::to_string(kMaxMembers) + " members");
        // The kind is part of the key, so the get and the put of one property can share a DISPID.
        if (!memberKinds.insert({member.id, member.kind}).second)
            throw ParseError("a second member with DISPID " + std::to_string(member.id));
        std::string folded = FoldedName(member.name);
        // emplace keeps an entry that is already there, so byName and byId show the first use of
        // this name and of this DISPID. After a property Width with DISPID 5, a member width with
        // 6 fails because the name holds 5, and a method Height with 5 fails because 5 holds
        // Width.
        auto byName = idOfName.emplace(folded, member.id).first;
        auto byId = nameOfId.emplace(member.id, member.name).first;
        if (byName->second != member.id || FoldedName(byId->second) != folded) {
            // The lookup finds an entry, because a name and its DISPID enter the two maps in the
            // same call.
            const std::string& other = byName->second != member.id ? nameOfId.at(byName->second) : byId->second;
            throw ParseError("member " + member.name + " and " + other + " need one DISPID for one name");
        }
        current->members.push_back(member);
    }

    // Stores the interface by name only; Finish looks up its index. The flags differ between the
    // two keywords, so comparing them limits a coclass to one default and one source interface.
    void Implemented(LineReader& reader, bool source)
    {
        if (!current || current->kind != TKIND_COCLASS)
            throw ParseError("interfaces of a class belong in a coclass");
        ImplementedType implemented;
        implemented.name = reader.Name("interface name");
        implemented.flags = source ? IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE : IMPLTYPEFLAG_FDEFAULT;
        reader.ExpectEnd();
        for (const ImplementedType& other : current->implemented) {
            if (other.flags == implemented.flags)
                throw ParseError(std::string("a second ") + (source ? "source" : "default") + " interface");
        }
        current->implemented.push_back(implemented);
    }

    void CloseType(LineReader& reader)
    {
        if (!current)
            throw ParseError("end without a dispinterface or coclass");
        reader.ExpectEnd();
        current = nullptr;
    }

    LibraryDescription* library;
    // The type whose lines are being read, or null between types. It points into library->types,
    // which owns the type.
    TypeDescription* current = nullptr;
    bool haveLibrary = false;
    std::unordered_set<std::string> typeNames;
    std::unordered_set<std::string> typeIds;
    // The members of the current type, by DISPID and kind, and by name.
    std::set<std::pair<MEMBERID, INVOKEKIND>> memberKinds;
    std::unordered_map<std::string, MEMBERID> idOfName;
    std::unordered_map<MEMBERID, std::string> nameOfId;
};

} // namespace

HRESULT ParseTypeLibraryText(const char* text, LibraryDescription* library)
{
    if (!text || !library)
        return E_POINTER;
    *library = LibraryDescription();
    Parser parser(library);
    std::string all(text);
    size_t start = 0;
    int lineNumber = 1;
    try {
        // The comparison includes all.size() so that the piece after a final newline is read too,
        // even if it is empty. After the last piece start becomes size + 1, which ends the loop.
        // An empty text is thus one blank line, and Finish then reports the lacking library line.
        for (; start <= all.size(); ++lineNumber) {
            size_t end = all.find('\n', start);
            parser.Line(Tokenize(all.substr(start, end == std::string::npos ? std::string::npos : end - start)));
            start = end == std::string::npos ? all.size() + 1 : end + 1;
        }
        // The loop leaves the count one past the last line: the text "a\nb" ends at 3. Stepping
        // back to 2 makes errors from Finish name the last line.
        --lineNumber;
        parser.Finish();
    } catch (const ParseError& error) {
        *library = LibraryDescription();
        // The caller is left with an empty description, not with the lines read before the error.
        return Fail(TYPE_E_INVDATAREAD, "type library line %d: %s", lineNumber, error.Reason().c_str());
    }
    return S_OK;
}

} // namespace com
