// Text: its lines and keys of the attribute text, and its lines of the
// description dump.
#include "text.h"

#include "attribute_names.h"
#include "attribute_text.h"
#include "c_locale_scope.h"
#include "description_lines.h"
#include "error_reporter.h"
#include "text_flags.h"
#include "truetype_font.h"
#include "utilities.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const AttributeName kSpacingNames[] = {
    {KVR_SPACING_PROPORTIONAL, "KVR_SPACING_PROPORTIONAL"},
    {KVR_SPACING_FIXED, "KVR_SPACING_FIXED"},
    {0, nullptr},
};

const AttributeName kTextAlignNames[] = {
    {KVR_TEXT_ALIGN_LEFT, "KVR_TEXT_ALIGN_LEFT"},
    {KVR_TEXT_ALIGN_CENTER, "KVR_TEXT_ALIGN_CENTER"},
    {KVR_TEXT_ALIGN_RIGHT, "KVR_TEXT_ALIGN_RIGHT"},
    {KVR_TEXT_ALIGN_JUSTIFY, "KVR_TEXT_ALIGN_JUSTIFY"},
    {0, nullptr},
};

// A string that the String line cannot carry as it is goes, escaped, under
// keys of this format's own: the first piece under the first, which replaces
// the string, every further one under the second, which appends it.
const char* const kEscapedStringKey = "EscapedString";
const char* const kStringContinuedKey = "StringContinued";

// The string on the String line when the line carries it. Otherwise that
// line holds the string's first line, as far as it fits, for readers that
// know only String, and the whole string follows escaped, so that its
// newlines, carriage returns and leading blanks survive the line format, in
// pieces that fit a value; a piece never ends in half an escape.
void WriteStringLines(FILE* f, const char* n, const char* s)
{
    if (LineCarries(n, "String", s)) {
        std::fprintf(f, "%s.String: %s\n", n, s);
        return;
    }
    const int firstLine = static_cast<int>(std::strcspn(s, "\r\n"));
    const int room = ValueRoom(n, "String");
    std::fprintf(f, "%s.String: %.*s\n", n, firstLine < room ? firstLine : room, s);

    char escaped[2 * kMaxTextLength + 1];
    const int total = EscapeResourceValue(escaped, s, sizeof escaped);
    const char* key = kEscapedStringKey;
    int start = 0;
    do {
        const int pieceRoom = ValueRoom(n, key);
        int end = start;
        for (int step = 1; end < total; end += step) {
            step = escaped[end] == '\\' ? 2 : 1;
            if (end + step - start > pieceRoom)
                break;
        }
        std::fprintf(f, "%s.%s: %.*s\n", n, key, end - start, escaped + start);
        key = kStringContinuedKey;
        start = end;
    } while (start < total);
}

} // namespace

void Text::SetResource(const char* key, const char* value)
{
    DisplayObject::SetResource(key, value);
    if (!key || !value)
        return;
    CLocaleScope cLocale;
    using Apply = void (*)(Text&, const char*);
    struct Key {
        const char* name;
        bool laysOut; // lays the string out again
        Apply apply;
    };
    // The font keys change one part of the request; the font's own name is
    // copied first, since the setter writes it.
    static const Key keys[] = {
        {"String", true, [](Text& t, const char* v) { t.SetString(v); }},
        {kEscapedStringKey, true,
         [](Text& t, const char* v) {
             char s[kMaxTextLength + 1];
             UnescapeResourceValue(s, v, sizeof s);
             t.SetString(s);
         }},
        {kStringContinuedKey, true,
         [](Text& t, const char* v) {
             char s[kMaxTextLength + 1];
             std::memcpy(s, t.string, t.length + 1);
             UnescapeResourceValue(s + t.length, v, static_cast<int>(sizeof s) - t.length);
             t.SetString(s);
         }},
        {"FontName", true, [](Text& t, const char* v) { t.SetFont(v, t.fontSize, t.fontPrecision); }},
        {"FontSize", true,
         [](Text& t, const char* v) {
             int32_t size;
             char font[kMaxFontName + 1];
             std::memcpy(font, t.fontName, sizeof font);
             if (ValueScanner(v).Int(size))
                 t.SetFont(font, size, t.fontPrecision);
         }},
        {"FontPrecision", true,
         [](Text& t, const char* v) {
             float precision;
             char font[kMaxFontName + 1];
             std::memcpy(font, t.fontName, sizeof font);
             if (ValueScanner(v).Real(precision))
                 t.SetFont(font, t.fontSize, precision);
         }},
        {"Strikeout", false, [](Text& t, const char* v) { t.SetStrikeout(ParseBool(v)); }},
        {"FixedSpacing", true,
         [](Text& t, const char* v) {
             int32_t pixels;
             if (ValueScanner(v).Int(pixels))
                 t.SetFixedSpacing(pixels);
         }},
        {"Spacing", true,
         [](Text& t, const char* v) {
             const int spacing = AttributeValueOf(kSpacingNames, v);
             if (spacing >= 0)
                 t.SetSpacing(spacing);
             else
                 ReportUnknownResource(v);
         }},
        {"HJustification", false,
         [](Text& t, const char* v) {
             const int justification = AttributeValueOf(kTextAlignNames, v);
             if (justification >= 0)
                 t.SetHJustification(justification);
             else
                 ReportUnknownResource(v);
         }},
        {"WordWrap", true, [](Text& t, const char* v) { t.SetWordWrap(ParseBool(v)); }},
        {"TextColor", false, [](Text& t, const char* v) { ReadRgba(v, t.textColor); }},
        {"BackgroundColor", false, [](Text& t, const char* v) { ReadRgba(v, t.backgroundColor); }},
        {"Vertical", false, [](Text& t, const char* v) { t.SetVertical(ParseBool(v)); }},
    };
    if (std::strcmp(key, "Vertex") == 0)
        boxLoad = CurrentResourceLoad();
    for (const TextFlag& flag : kTextFlags)
        if (std::strcmp(flag.key, key) == 0) {
            this->*flag.member = ParseBool(value);
            return;
        }
    for (const Key& entry : keys) {
        if (std::strcmp(entry.name, key) != 0)
            continue;
        // Once the Vertex lines of a file gave the box, the keys of that
        // file that lay the string out keep it: the text comes back with the
        // box and the lines it was saved with.
        if (!entry.laysOut || boxLoad == 0 || boxLoad != CurrentResourceLoad()) {
            entry.apply(*this, value);
            return;
        }
        Vertex box[4];
        std::copy(vertices, vertices + 4, box);
        entry.apply(*this, value);
        std::copy(box, box + 4, vertices);
        LayOutInBox();
        return;
    }
    if (!IsResourceKey(key))
        ReportUnknownResource(key);
}

void Text::WriteResources(FILE* f)
{
    if (!f)
        return;
    DisplayObject::WriteResources(f);
    CLocaleScope cLocale;
    const char* n = InstanceName();
    WriteStringLines(f, n, string);
    if (LineCarries(n, "FontName", fontName))
        std::fprintf(f, "%s.FontName: %s\n", n, fontName);
    else
        ReportError("No FontName line for \"%s\": the line cannot carry the font name", n);
    std::fprintf(f, "%s.FontSize: %d\n", n, fontSize);
    std::fprintf(f, "%s.FontPrecision: %f\n", n, fontPrecision);
    std::fprintf(f, "%s.Strikeout: %d\n", n, strikeout ? 1 : 0);
    if (spacing == KVR_SPACING_FIXED) {
        std::fprintf(f, "%s.Spacing: KVR_SPACING_FIXED\n", n);
        std::fprintf(f, "%s.FixedSpacing: %d\n", n, fixedSpacing);
    } else {
        std::fprintf(f, "%s.Spacing: KVR_SPACING_PROPORTIONAL\n", n);
    }
    const char* justification = AttributeNameOf(kTextAlignNames, hJustification);
    std::fprintf(f, "%s.HJustification: %s\n", n, justification ? justification : "KVR_TEXT_ALIGN_JUSTIFY");
    std::fprintf(f, "%s.WordWrap: %d\n", n, wordWrap ? 1 : 0);
    for (const TextFlag& flag : kTextFlags)
        std::fprintf(f, "%s.%s: %d\n", n, flag.key, this->*flag.member ? 1 : 0);
    WriteRgbaLine(f, n, "TextColor", textColor);
    WriteRgbaLine(f, n, "BackgroundColor", backgroundColor);
}

void Text::WriteDescription(FILE* f)
{
    if (!f)
        return;
    DisplayObject::WriteDescription(f);
    CLocaleScope cLocale;
    char escaped[2 * kMaxTextLength + 1];
    EscapeResourceString(escaped, fontName, sizeof escaped);
    std::fprintf(f, "  FontName: %s\n", escaped);
    EscapeResourceString(escaped, string, sizeof escaped);
    std::fprintf(f, "  StringData: %s\n", escaped);
    if (spacing == KVR_SPACING_PROPORTIONAL) {
        std::fprintf(f, "  Spacing: SPACING_PROPORTIONAL\n");
    } else {
        std::fprintf(f, "  Spacing: SPACING_FIXED\n");
        std::fprintf(f, "  FixedSpacing: %d\n", fixedSpacing);
    }
    // The dump's names are the attribute names without their "KVR_".
    if (const char* justification = AttributeNameOf(kTextAlignNames, hJustification))
        std::fprintf(f, "  HJustification: %s\n", justification + std::strlen("KVR_"));
    std::fprintf(f, "  FontSize: %i\n", fontSize);
    std::fprintf(f, "  FontPrecision: %7.3f\n", fontPrecision);
    WriteDescriptionFlag(f, "FontStrikethrough:", strikeout);
    WriteDescriptionFlag(f, "FontWordWrap:", wordWrap);
    WriteDescriptionRgba(f, "TextColor:", textColor);
    WriteDescriptionRgba(f, "BackgroundColor:", backgroundColor);
    for (const TextFlag& flag : kTextFlags)
        if (this->*flag.member)
            WriteDescriptionFlag(f, (std::string(flag.key) + ":").c_str(), true);
    std::fprintf(f, "}\n");
}
