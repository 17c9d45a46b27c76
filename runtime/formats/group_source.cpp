// Group: emitted source. A plain group is built statement by statement around
// its children's code; a static one is an instance of a class of its own.
#include "group.h"

#include "source_emission.h"
#include "text.h"

#include <cstring>

namespace {

// Declares every text object under list, depth first.
void WriteTextDeclarations(const ObjectList& list, FILE* f)
{
    for (kvr::ListWalk walk(list); kvr::ListItem* item = walk.Next();) {
        DisplayObject* child = ObjectList::ObjectOf(item);
        if (const Group* nested = dynamic_cast<const Group*>(child))
            WriteTextDeclarations(*nested, f);
        else if (dynamic_cast<const Text*>(child))
            child->WriteDeclaration(f);
    }
}

// The member section that declares an object of protection mode mode. A
// mode without a section of its own is declared private, so that the code
// creating the object still compiles and nothing is exposed.
const char* SectionOf(int mode)
{
    if (mode == PROTECTED)
        return "protected";
    return mode == 0 ? "public" : "private";
}

} // namespace

void Group::WriteDeclaration(FILE* f)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    if (IsStatic) {
        std::fprintf(f, "    %s_static    *%s;\n", name, name);
        return;
    }
    std::fprintf(f, "    Group    *%s;\n", name);
    EachChild([f](DisplayObject* child) { child->WriteDeclaration(f); });
}

void Group::WriteInitCode(FILE* f, bool comment)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    if (comment)
        std::fprintf(f, "    // Initialization code for Group %s\n", name);
    if (IsStatic)
        std::fprintf(f, "    %s = new %s_static();\n", name, name);
    else
        WriteGroupInitCode(f, comment);
}

void Group::WriteGroupInitCode(FILE* f, bool comment)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    std::fprintf(f, "    %s = new Group();\n", name);
    DisplayObject::WriteInitCode(f, comment);
    EachChild([this, f, comment](DisplayObject* child) {
        child->WriteInitCode(f, comment);
        // A child left out (its name reported) is not inserted either.
        const char* childName = child->InstanceName();
        if (!IsObjectSourceName(*child))
            return;
        std::fprintf(f, "    %s->Group::InsertObject(%s);\n", name, childName);
        std::fprintf(f, "    %s->Parent(this);\n", childName);
        if (std::strcmp(child->ClassName(), "Component") == 0)
            std::fprintf(f, "    %s->Init();\n", childName);
    });
}

void Group::WriteStaticClass(FILE* f)
{
    if (!f || !CheckStaticGroupSourceName(name) || !CheckObjectSourceName(*this))
        return;
    std::fprintf(f, "class %s_static : public Group\n{\n", name);
    std::fprintf(f, "  public:\n");
    std::fprintf(f, "    %s_static(void);\n", name);
    std::fprintf(f, "    void Draw(void);\n");
    WriteTextDeclarations(*this, f);
    std::fprintf(f, "};\n\n");
}

void Group::WriteMemberDeclarations(FILE* f)
{
    if (!f)
        return;
    for (const char* section : {"private", "protected", "public"}) {
        std::fprintf(f, "\n%s:\n", section);
        EachChild([f, section](DisplayObject* child) {
            if (std::strcmp(SectionOf(child->ProtectionMode()), section) == 0)
                child->WriteDeclaration(f);
        });
    }
}
