// Text: emitted source. The object is made with the nine-argument
// constructor, then set up by the attribute call and its own setters.
#include "text.h"

#include "c_locale_scope.h"
#include "source_emission.h"
#include "truetype_font.h"
#include "utilities.h"

namespace {

void WriteAssignments(FILE* f, const char* variable, const Vertex& v)
{
    std::fprintf(f, "    %s.x = %s;    %s.y = %s;    %s.z = %s;\n", variable, SourceReal("%12.6ff", v.x).c_str(),
                 variable, SourceReal("%12.6ff", v.y).c_str(), variable, SourceReal("%12.6ff", v.z).c_str());
}

} // namespace

void Text::WriteInitCode(FILE* f, bool comment)
{
    WriteCreationCode(f, comment, "this");
}

void Text::WriteInitCodeForParent(FILE* f, bool comment)
{
    WriteCreationCode(f, comment, "DisplayObject::Parent()");
}

void Text::WriteCreationCode(FILE* f, bool comment, const char* frame)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    CLocaleScope cLocale;
    char text[4 * kMaxTextLength + 1];
    EscapeCString(text, string, sizeof text);
    // The font name is escaped too, so that the source stays valid whatever
    // the name holds.
    char font[4 * kMaxFontName + 1];
    EscapeCString(font, fontName, sizeof font);
    WriteVertexCode(f, comment);
    std::fprintf(f, "    %s = new Text(tmpLoc,", name);
    std::fprintf(f, "vert, 4,");
    std::fprintf(f, "\"%s\",\"%s\",%d,%s,%s,%d);\n", text, font, fontSize, SourceReal("%ff", fontPrecision).c_str(),
                 frame, wordWrap ? 1 : 0);
    WriteSetterCode(f, comment);
}

void Text::WriteVertexCode(FILE* f, bool comment)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    CLocaleScope cLocale;
    if (comment)
        std::fprintf(f, "    // Initialization code for Text %s\n", name);
    const Vertex& anchor = vertices[0];
    WriteAssignments(f, "tmpLoc", Vertex(location.x + anchor.x, location.y + anchor.y, location.z + anchor.z));
    for (int i = 0; i < 4; ++i) {
        char variable[16];
        std::snprintf(variable, sizeof variable, "vert[%d]", i);
        WriteAssignments(f, variable, vertices[i]);
    }
}

void Text::WriteSetterCode(FILE* f, bool comment)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    DisplayObject::WriteInitCode(f, comment);
    const char* n = name;
    if (spacing != KVR_SPACING_PROPORTIONAL) {
        std::fprintf(f, "    %s->SetSpacing(KVR_SPACING_FIXED);\n", n);
        std::fprintf(f, "    %s->SetFixedSpacing(%d);\n", n, fixedSpacing);
    }
    if (hJustification == KVR_TEXT_ALIGN_LEFT)
        std::fprintf(f, "    %s->SetHJustification(KVR_TEXT_ALIGN_LEFT);\n", n);
    else if (hJustification == KVR_TEXT_ALIGN_RIGHT)
        std::fprintf(f, "    %s->SetHJustification(KVR_TEXT_ALIGN_RIGHT);\n", n);
    else if (hJustification != KVR_TEXT_ALIGN_CENTER)
        std::fprintf(f, "    %s->SetHJustification(KVR_TEXT_ALIGN_JUSTIFY);\n", n);
    if (wordWrap)
        std::fprintf(f, "    %s->SetWordWrap(%i);\n", n, wordWrap ? 1 : 0);
    if (strikeout)
        std::fprintf(f, "    %s->SetStrikeout(%i);\n", n, Strikeout() ? 1 : 0);
    if (inverseVideo)
        std::fprintf(f, "    %s->InverseVideo(true);\n", n);
    if (outlineVisible)
        std::fprintf(f, "    %s->OutlineVisible(true);\n", n);
    if (backgroundVisible)
        std::fprintf(f, "    %s->BackgroundVisible(true);\n", n);
    const uint8_t* b = backgroundColor;
    std::fprintf(f, "    %s->SetBackgroundColor(%d,%d,%d,%d);\n", n, b[0], b[1], b[2], b[3]);
    const uint8_t* t = textColor;
    std::fprintf(f, "    %s->SetTextColor(%d,%d,%d,%d);\n", n, t[0], t[1], t[2], t[3]);
}
