/*
 * Describes one font file at one size and precision and owns the font loaded from it, if there is
 * one. Measuring and drawing both go through GlyphOf, which builds a character's glyph on first
 * use, and give 0 while no font is loaded.
 */
#include "truetype_font_reference.h"

#include "glpolygon_glyph.h"
#include "group.h"

#include <GL/gl.h>

#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kWorkingDirectoryRoom = 1024;

// out needs room for 128 bytes: a file name of 200 characters is cut to 127 and terminated.
void CopyOut(char* out, const std::string& s)
{
    if (!out)
        return;
    const size_t n = s.size() < static_cast<size_t>(kMaxFontName) ? s.size() : static_cast<size_t>(kMaxFontName);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

void Store(std::string* field, const char* s)
{
    if (s)
        *field = s;
}

// The cached glyph of c, built first when there is none.
Group* GlyphOf(TrueTypeFont& font, char c)
{
    // Where char is signed, '\xE9' is -23; the conversion makes it entry 233.
    const unsigned char i = static_cast<unsigned char>(c);
    if (!font.Glyph(i))
        font.CreateGlyph(c);
    // Not null, even for a character that failed: CreateGlyph then caches an empty group, so
    // callers may dereference the result.
    return font.Glyph(i);
}

} // namespace

TrueTypeFontReference::TrueTypeFontReference() = default;

TrueTypeFontReference::~TrueTypeFontReference()
{
    delete font;
}

const char* TrueTypeFontReference::Directory() const
{
    return directory.empty() ? nullptr : directory.c_str();
}

void TrueTypeFontReference::SetDirectory(const char* dir)
{
    if (!dir || !*dir)
        return;
    char cwd[kWorkingDirectoryRoom];
    // Anchors a dotted path, so a later change of working directory does not matter: "./fonts/"
    // set in /work becomes "/work/./fonts/". If getcwd fails, the path is kept as given.
    if (dir[0] == '.' && getcwd(cwd, sizeof cwd))
        directory = std::string(cwd) + "/" + dir;
    else
        directory = dir;
}

void TrueTypeFontReference::SetFileName(const char* s)
{
    Store(&fileName, s);
}
void TrueTypeFontReference::SetFamilyName(const char* s)
{
    Store(&familyName, s);
}
void TrueTypeFontReference::SetStyleName(const char* s)
{
    Store(&styleName, s);
}
void TrueTypeFontReference::SetFullName(const char* s)
{
    Store(&fullName, s);
}
void TrueTypeFontReference::SetPointSize(int size)
{
    pointSize = size;
}

void TrueTypeFontReference::FileName(char* out) const
{
    CopyOut(out, fileName);
}
void TrueTypeFontReference::FamilyName(char* out) const
{
    CopyOut(out, familyName);
}
void TrueTypeFontReference::StyleName(char* out) const
{
    CopyOut(out, styleName);
}
void TrueTypeFontReference::FullName(char* out) const
{
    CopyOut(out, fullName);
}
int TrueTypeFontReference::PointSize() const
{
    return pointSize;
}
int TrueTypeFontReference::MinimumPointSize() const
{
    return minimumPointSize;
}
bool TrueTypeFontReference::IsScanned() const
{
    return scanned;
}
float TrueTypeFontReference::Precision() const
{
    return precision;
}

void TrueTypeFontReference::SetPrecision(float p)
{
    // A value below 0.4 is ignored and the earlier precision stays: 0.3 changes nothing, 0.4 is
    // taken.
    if (!(p < 0.4f))
        precision = p;
}

// No separator is added, so a directory that is not empty has to end in '/'.
std::string TrueTypeFontReference::Path() const
{
    return directory + fileName;
}

// Takes ownership of newFont and deletes the font held before; null just unloads. Passing the font
// already held must not delete it.
void TrueTypeFontReference::SetFont(TrueTypeFont* newFont)
{
    if (newFont != font)
        delete font;
    font = newFont;
}

int TrueTypeFontReference::CharacterWidth(char c)
{
    if (!font)
        return 0;
    // Called for its effect: the advance is filled in when the glyph is built and would read 0
    // before.
    GlyphOf(*font, c);
    return font->Advance(static_cast<unsigned char>(c));
}

float TrueTypeFontReference::DrawCharacter(char c, float x, float y, float z)
{
    if (!font)
        return 0.0f;
    const Group* glyph = GlyphOf(*font, c);
    // The opposite translation below restores the caller's matrix, up to rounding. The pen does
    // not move on; the caller gets the advance to add.
    glTranslatef(x, y, z);
    DrawGlyphPrimitives(*glyph);
    glTranslatef(-x, -y, -z);
    return static_cast<float>(font->Advance(static_cast<unsigned char>(c)));
}
