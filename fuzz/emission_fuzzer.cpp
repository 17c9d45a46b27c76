// Hostile designs emitted as source: trees of polygons, texts and groups,
// plain and static, nested, named by the input (identifiers, the names the
// emitted code uses itself, keywords, macros, reserved names, bytes that
// are no identifier, names that several objects share) and holding its values (reals that are no numbers or
// the largest floats, strings and font names with quotes, backslashes,
// question marks and line breaks, any attribute values).
//
// The oracle: the emitted source, set in a design class as the generated
// design holds it (static groups' classes, member sections, the creation
// code of every top-level object), compiles with clang and with GCC,
// -fsyntax-only against the runtime's headers with -Wall -Wextra -Werror.
// To stay affordable the headers are precompiled and each text is compiled
// once: texts that differ only in the digits of their numbers and the
// letters and digits inside their strings compile alike, so one key stands
// for them all.

#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "component_base.h"
#include "glpolygon.h"
#include "group.h"
#include "source_emission.h"
#include "text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kMaxObjects = 48;

// The headers an emitted text is compiled against, its first lines.
const char kPrelude[] = "#include \"component_base.h\"\n#include \"glpolygon.h\"\n#include \"group.h\"\n"
                        "#include \"text.h\"\n";
constexpr int kMaxDepth = 6;
constexpr int kMaxPoints = 6;
// The design class of the harness.
constexpr const char* kDesignClass = "EmittedDesign";

// Names an object may get besides the input's own bytes: plain ones, and
// ones that the emitted code uses itself or that are no identifiers.
const char* const kNames[] = {
    "Ball",
    "Pointer",
    "Label",
    "R58_ADI_ball",
    "_x",
    "static_",
    "x_statics",
    "Drawn",
    "text",
    "EOF1",
    "GLPolygon",
    "Text",
    "Group",
    "Vertex",
    "DisplayObject",
    "DisplayFrame",
    "ComponentBase",
    "tmpLoc",
    "vert",
    "EOF",
    "NULL",
    "TRUE",
    "FALSE",
    "stdin",
    "stdout",
    "BUFSIZ",
    "INT32_MAX",
    "GL_LINES",
    "GL_TRUE",
    "GLAPI",
    "linux",
    "unix",
    "KVR_LOCATION",
    "KVR_COLOR",
    "TEXTURE_MAP_DECAL",
    "POLY_OPEN",
    "POLY_MODE_FILLED",
    "ALPHA_MODE_2_LEVEL",
    "FLAT",
    "PRIVATE",
    "PROTECTED",
    "KVR_SPACING_FIXED",
    "KVR_TEXT_ALIGN_LEFT",
    "CURSOR_UP",
    "MOUSE_PRESS",
    "Draw",
    "CreateObjects",
    "Calculate",
    "PostCreate",
    "Init",
    "Parent",
    "Set",
    "InsertObject",
    "Panel_static",
    "Ball_static",
    "a_",
    "b__",
    "__x",
    "_X",
    "new",
    "class",
    "this",
    "delete",
    "operator",
    "concept",
    "requires",
    "co_await",
    "main",
    "std",
    "printf",
    "size_t",
    "FILE",
    "9lives",
    "two words",
    "a-b",
    "q\"uote",
    "back\\slash",
    "line\nbreak",
    "",
    "\xC3\xA9t\xC3\xA9",
    "?\?=",
    "a?\?/",
};

// Strings and font names of texts besides the input's own bytes.
const char* const kStrings[] = {
    "ADI",
    "say \"hi\"\n\\ok\\",
    "what?\?!?\?= ?\?/ ?\?\?",
    "\t tab",
    "\r\n",
    "\\",
    "\"",
    "?",
    "?\?",
    "\xFF\x80\x01",
    "*/ /* // \\n",
    "%s%d%n",
    "line\\\nspliced",
};

class DesignBuilder {
public:
    explicit DesignBuilder(FuzzInput& input) : input(input) { containers.push_back(&root); }
    ~DesignBuilder()
    {
        // The objects are owned here, not by their groups.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (Group* parent = (*it)->ParentGroup())
                parent->DeleteObject(it->get());
    }

    void Build()
    {
        while (!input.AtEnd() && static_cast<int>(objects.size()) < kMaxObjects)
            Step();
    }

    std::string Source()
    {
        std::string source = std::string(kPrelude) + "\n";
        for (Group* group : staticGroups)
            source += Captured([group](FILE* f) { group->WriteStaticClass(f); });
        source +=
            std::string("class ") + kDesignClass + " : public ComponentBase {\npublic:\n    " + kDesignClass +
            "() : ComponentBase(false) {}\n    void CreateObjects() override;\n    void PostCreate() override {}\n"
            "    void Calculate(double seconds) override { ComponentBase::Calculate(seconds); }\n";
        source += Captured([this](FILE* f) { root.WriteMemberDeclarations(f); });
        source +=
            std::string("};\n\nvoid ") + kDesignClass +
            "::CreateObjects()\n{\n    Vertex tmpLoc;\n    Vertex vert[4];\n    (void)tmpLoc;\n    (void)vert;\n\n";
        for (kvr::ListItem* item = root.Head(); item; item = item->Next()) {
            DisplayObject* top = ObjectList::ObjectOf(item);
            auto* text = dynamic_cast<Text*>(top);
            const bool forParent = text && forParentTexts.count(text);
            source += Captured([top, text, forParent, this](FILE* f) {
                if (forParent)
                    text->WriteInitCodeForParent(f, comments);
                else
                    top->WriteInitCode(f, comments);
            });
            if (IsObjectSourceName(*top))
                source += std::string("    DisplayFrame::InsertObject(") + top->InstanceName() + ");\n";
        }
        return source + "}\n";
    }

private:
    enum StepKind { kPolygon, kText, kGroup, kClose, kAttribute, kProtection, kSteps };

    void Step()
    {
        switch (input.Below(kSteps)) {
        case kPolygon: {
            const std::string name = FreshName();
            Add(MakePolygon(), name);
            break;
        }
        case kText: {
            const std::string name = FreshName();
            Add(MakeText(), name);
            break;
        }
        case kGroup: {
            const std::string name = FreshName();
            auto* group = new Group(false);
            group->IsStatic = input.Bool();
            Add(group, name);
            if (group->IsStatic)
                staticGroups.push_back(group);
            if (static_cast<int>(containers.size()) < kMaxDepth)
                containers.push_back(group);
            break;
        }
        case kClose:
            if (containers.size() > 1)
                containers.pop_back();
            break;
        case kAttribute:
            if (!objects.empty())
                SetAttribute(objects[input.Below(256) % objects.size()].get());
            break;
        case kProtection:
            if (!objects.empty())
                objects[input.Below(256) % objects.size()]->SetProtectionMode(input.Below(5));
            break;
        }
        comments = input.Bool();
    }

    void Add(DisplayObject* object, const std::string& name)
    {
        objects.emplace_back(object);
        object->SetInstanceName(name.c_str());
        containers.back()->InsertObject(object);
    }

    // A name from the list or the input; names repeat. The design class's
    // own name is the harness's, which no object may take.
    std::string FreshName()
    {
        const std::string name =
            input.Below(4) == 0 ? input.Text().substr(0, 40) : kNames[input.Below(256) % std::size(kNames)];
        return name == kDesignClass ? "n" : name;
    }

    Vertex Point()
    {
        Vertex v(input.Real(), input.Real(), input.Real());
        v.r = input.U8();
        v.a = input.U8();
        return v;
    }

    GLPolygon* MakePolygon()
    {
        auto* polygon = new GLPolygon();
        Vertex points[kMaxPoints];
        const int count = input.Below(kMaxPoints + 1);
        for (int i = 0; i < count; ++i)
            points[i] = Point();
        polygon->SetVertices(count, points);
        const int coordinates = input.Below(kMaxPoints + 1);
        for (int i = 0; i < coordinates; ++i)
            points[i] = Point();
        if (coordinates)
            polygon->SetTexCoords(coordinates, points);
        if (input.Bool())
            polygon->SetNormals(count, points);
        return polygon;
    }

    std::string Chosen(const char* const* list, size_t size)
    {
        return input.Below(3) == 0 ? input.Text() : list[input.Below(256) % size];
    }

    Text* MakeText()
    {
        const Vertex location = Point();
        Vertex box[4];
        for (Vertex& corner : box)
            corner = Point();
        const std::string string = Chosen(kStrings, std::size(kStrings));
        const std::string font = Chosen(kStrings, std::size(kStrings));
        const int size = input.Below(4) == 0 ? input.I32() : 12;
        const float precision = input.Real();
        const bool wrap = input.Bool();
        Text* text = input.Bool()
                         ? new Text(location, box, 4, string.c_str(), font.c_str(), size, precision, nullptr, wrap)
                         : new Text(location, string.c_str(), font.c_str(), size, precision, nullptr, wrap);
        text->SetSpacing(input.Below(3));
        text->SetFixedSpacing(input.I32());
        text->SetHJustification(input.Below(6));
        text->SetStrikeout(input.Bool());
        text->InverseVideo(input.Bool());
        text->OutlineVisible(input.Bool());
        text->BackgroundVisible(input.Bool());
        text->SetTextColor(input.U8(), input.U8(), input.U8(), input.U8());
        text->SetBackgroundColor(input.U8(), input.U8(), input.U8(), input.U8());
        if (input.Bool())
            forParentTexts.insert(text);
        return text;
    }

    void SetAttribute(DisplayObject* object)
    {
        static const int kIntegerKeys[] = {
            KVR_TEXTURE_INDEX,
            KVR_TEXTURE_REPEAT,
            KVR_TEXTURE_MAP_MODE,
            KVR_TEXTURE_MIN_FILTER,
            KVR_TEXTURE_MAG_FILTER,
            KVR_POLYGON_MODE,
            KVR_POLYGON_END,
            KVR_POLYGON_OFFSET,
            KVR_LINE_STIPPLE_PATTERN,
            KVR_LINE_STIPPLE_MULTIPLIER,
            KVR_VISIBILITY,
            KVR_ALPHAMODE,
            KVR_ANTIALIAS,
            KVR_ZBUFFER,
            KVR_SHADING,
            KVR_BLINKING,
        };
        switch (input.Below(6)) {
        case 0: {
            const double x = input.Real(), y = input.Real(), z = input.Real();
            object->Set(input.Bool() ? KVR_LOCATION : KVR_ROTATION_POINT, x, y, z, 0);
            break;
        }
        case 1: {
            const int r = input.U8(), g = input.U8(), b = input.U8(), a = input.U8();
            object->Set(input.Bool() ? KVR_COLOR : KVR_TEXTURE_BLEND_COLOR, r, g, b, a, 0);
            break;
        }
        case 2: object->Set(input.Bool() ? KVR_LINE_WIDTH : KVR_BLINK_RATE, double(input.Real()), 0); break;
        default: {
            const int key = kIntegerKeys[input.Below(static_cast<int>(std::size(kIntegerKeys)))];
            const int value = input.Below(4) == 0 ? input.I32() : input.Below(8) - 2;
            object->Set(key, value, 0);
            break;
        }
        }
    }

    static std::string Captured(const std::function<void(FILE*)>& write)
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* f = open_memstream(&text, &size);
        FUZZ_CHECK(f, "cannot open a memory stream");
        write(f);
        std::fclose(f);
        std::string captured(text, size);
        std::free(text);
        return captured;
    }

    FuzzInput& input;
    Group root{false};
    std::vector<std::unique_ptr<DisplayObject>> objects;
    std::vector<Group*> containers;
    std::vector<Group*> staticGroups;
    std::set<const Text*> forParentTexts;
    bool comments = false;
};

// What decides whether a text compiles: the text with every run of up to 38
// digits outside identifiers as one digit (a run of 39 or more could exceed
// the largest float), letters and digits inside strings as one letter, and
// runs of equal lines as one line.
std::string CompileKey(const std::string& source)
{
    std::string key, line, previous;
    bool inString = false;
    auto isIdentifierPart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (inString) {
            if (c == '\\' && i + 1 < source.size()) {
                line += c;
                line += source[++i];
                continue;
            }
            if (c == '"')
                inString = false;
            line += std::isalnum(static_cast<unsigned char>(c)) ? 'a' : c;
        } else if (c == '"') {
            inString = true;
            line += c;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && (line.empty() || !isIdentifierPart(line.back()))) {
            size_t end = i;
            while (end < source.size() && std::isdigit(static_cast<unsigned char>(source[end])))
                ++end;
            line += end - i <= 38 ? source.substr(i, 1) : source.substr(i, end - i);
            i = end - 1;
        } else {
            line += c;
        }
        if (c == '\n' && !inString) {
            if (line != previous)
                key += line;
            previous = line;
            line.clear();
        }
    }
    return key + line;
}

struct Compiler {
    const char* command;
    const char* standard;
    const char* precompiledSuffix; // the compiler finds <header><suffix> for -include <header>
};

const Compiler kCompilers[] = {
    {KVR_EMITTED_CLANG, "-std=gnu++17", ".pch"},
    {KVR_EMITTED_GCC, "-std=c++17", ".gch"},
};

std::string CompileCommand(const Compiler& compiler, const std::string& options, const std::string& file,
                           const std::string& log)
{
    return std::string(compiler.command) + " " + compiler.standard + " -Wall -Wextra -Werror " +
           KVR_EMITTED_INCLUDE_FLAGS + " " + options + " '" + file + "' > '" + log + "' 2>&1";
}

// The prelude, precompiled once a process by each compiler (its headers are
// the bulk of every compilation), and the options that include it: the
// emitted text's own #include lines then find their headers already read.
const std::string& PreludeOptions()
{
    static const std::string options = [] {
        const std::string header = ScratchDirectory() + "/prelude.h", log = ScratchDirectory() + "/prelude.log";
        FUZZ_CHECK(WriteWholeFile(header, kPrelude), "cannot write %s", header.c_str());
        for (const Compiler& compiler : kCompilers) {
            const std::string command =
                CompileCommand(compiler, "-x c++-header -o '" + header + compiler.precompiledSuffix + "'", header, log);
            FUZZ_CHECK(std::system(command.c_str()) == 0, "cannot precompile the prelude: %s\n%s", command.c_str(),
                       ReadWholeFile(log).c_str());
        }
        return "-include '" + header + "' -Winvalid-pch";
    }();
    return options;
}

// The keys of the texts compiled so far; their number is printed at exit.
struct CompiledTexts {
    ~CompiledTexts() { std::printf("emission_fuzzer: %zu distinct texts compiled\n", keys.size()); }
    std::unordered_set<size_t> keys;
};

void CheckCompiles(const std::string& source)
{
    static CompiledTexts compiled;
    if (!compiled.keys.insert(std::hash<std::string>()(CompileKey(source))).second)
        return;
    const std::string file = ScratchDirectory() + "/emitted.cpp", log = ScratchDirectory() + "/emitted.log";
    FUZZ_CHECK(WriteWholeFile(file, source), "cannot write %s", file.c_str());
    for (const Compiler& compiler : kCompilers) {
        const std::string command = CompileCommand(compiler, "-fsyntax-only " + PreludeOptions(), file, log);
        if (std::system(command.c_str()) != 0) {
            const std::string errors = ReadWholeFile(log);
            std::fprintf(stderr, "%s\n%s\n%s", command.c_str(), source.c_str(), errors.c_str());
            OracleFailed("emitted source does not compile with %s: %s", compiler.command,
                         errors.substr(0, errors.find('\n')).c_str());
        }
    }
}

// Writes inputs that build chosen designs.
class DesignScript {
public:
    DesignScript& Polygon(int name, std::initializer_list<int> eighths)
    {
        writer.Below(0);
        Name(name);
        const int points = static_cast<int>(eighths.size() / 3);
        writer.Below(points);
        auto it = eighths.begin();
        for (int i = 0; i < points; ++i) {
            for (int axis = 0; axis < 3; ++axis)
                writer.RealEighths(*it++);
            writer.U8(255);
            writer.U8(255);
        }
        writer.Below(0); // no texture coordinates
        writer.Bool(false);
        return End();
    }
    DesignScript& Label(int name, int string)
    {
        writer.Below(1);
        Name(name);
        for (int i = 0; i < 5; ++i) // the location and the box
            Real(i * 80);
        writer.Below(1);
        writer.U8(static_cast<uint8_t>(string));
        writer.Below(1);
        writer.U8(0);
        writer.Below(1); // size 12
        writer.RealEighths(40);
        writer.Bool(true);
        writer.Bool(true);
        writer.Below(1);
        writer.I32(9);
        writer.Below(2);
        for (int flag = 0; flag < 4; ++flag)
            writer.Bool(flag % 2 == 0);
        for (int colour = 0; colour < 8; ++colour)
            writer.U8(static_cast<uint8_t>(colour * 30));
        writer.Bool(false);
        return End();
    }
    DesignScript& Nest(int name, bool isStatic)
    {
        writer.Below(2);
        Name(name);
        writer.Bool(isStatic);
        return End();
    }
    DesignScript& Close()
    {
        writer.Below(3);
        return End();
    }
    DesignScript& Extremes(int object)
    {
        writer.Below(4);
        writer.U8(static_cast<uint8_t>(object));
        writer.Below(0);
        writer.U8(250); // NaN
        writer.U8(251); // infinity
        writer.U8(253); // the largest float
        writer.Bool(true);
        return End();
    }
    const std::vector<uint8_t>& Bytes() const { return writer.Bytes(); }

private:
    void Name(int index)
    {
        writer.Below(1);
        writer.U8(static_cast<uint8_t>(index));
    }
    void Real(int eighths)
    {
        for (int axis = 0; axis < 3; ++axis)
            writer.RealEighths(axis == 0 ? eighths : 0);
        writer.U8(255);
        writer.U8(255);
    }
    DesignScript& End()
    {
        writer.Bool(true); // comments
        return *this;
    }

    FuzzInputWriter writer;
};

void WriteSeeds(SeedCorpus& corpus)
{
    // A plain design: a group of two polygons and a label.
    DesignScript plain;
    plain.Nest(0, false).Polygon(1, {0, 0, 0, 80, 0, 0, 80, 80, 0}).Polygon(3, {8, 8, 8}).Label(2, 0).Close();
    corpus.Add("plain", plain.Bytes());

    // Names the emitted code uses itself, a static group with a text, and
    // extreme values.
    DesignScript hostile;
    hostile.Polygon(10, {0, 0, 0}).Label(11, 2).Nest(45, false).Polygon(46, {8, 0, 0}).Close();
    hostile.Nest(4, true).Label(12, 1).Close().Polygon(5, {16, 16, 16}).Extremes(5).Nest(57, true).Close();
    hostile.Label(8, 2).Nest(55, true).Close().Polygon(49, {0, 8, 0}).Polygon(50, {0, 8, 0}).Polygon(51, {0, 8, 0});
    hostile.Polygon(52, {0, 8, 0}).Extremes(9);
    corpus.Add("hostile", hostile.Bytes());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    DesignBuilder design(input);
    design.Build();
    CheckCompiles(design.Source());
    return 0;
}
