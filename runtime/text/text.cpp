// Text: construction, copies, the string, the font and the plain settings.
#include "text.h"

#include "display_frame.h"
#include "truetype_font_list.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr float kLeastPrecision = 0.4f;

void CopyFontName(char* to, const char* name)
{
    // A long name is cut at kMaxFontName characters and still ends in a zero, so the target needs
    // kMaxFontName + 1 bytes; a null name is stored as an empty one.
    std::snprintf(to, kMaxFontName + 1, "%s", name ? name : "");
}

void CopyColor(uint8_t* to, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = a;
}

} // namespace

// ---- Construction ----

Text::Text(const Vertex& where, const char* text, const char* font, int size, float precision, DisplayFrame* frame,
           bool wrap)
    : Text(where, nullptr, 0, text, font, size, precision, frame, wrap)
{}

// The defaults go in first, since box replaces the default corners only when it has at least four
// points (further ones are ignored). SetString and SetFont come last because they can call
// Reformat, which should find the corners and wordWrap in place.
Text::Text(const Vertex& where, const Vertex* box, int count, const char* text, const char* font, int size,
           float precision, DisplayFrame* frame, bool wrap)
    : DisplayObject(where.x, where.y, where.z)
{
    InitDefaults(frame);
    if (box && count >= 4)
        SetVertices(4, box);
    polygonEnd = POLY_CLOSED;
    GenerateInstanceName();
    wordWrap = wrap;
    SetString(text);
    SetFont(font, size, precision);
}

void Text::InitDefaults(DisplayFrame* frame)
{
    static const Vertex kDefaultBox[4] = {Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(10, 10, 0), Vertex(0, 10, 0)};
    polygonEnd = POLY_CLOSED;
    SetVertices(4, kDefaultBox);
    polygonMode = POLY_MODE_FILLED;
    parent = frame;
    SetHJustification(KVR_TEXT_ALIGN_CENTER);
    EndEditing();
}

Text::~Text()
{
    // Also without a frame: the font list is process-wide.
    DisplayFrame::ReleaseFont(fontReference);
}

// ---- Copies ----

DisplayObject* Text::Clone(bool newName)
{
    // Any font reference of the copy comes from its own SetFont call in this constructor, never
    // from sharing this text's pointer, as each destructor releases the one it holds. The fields
    // written after CopyProperties have the last word; for fixedSpacing that also passes by the
    // refusal in SetFixedSpacing once the value is -1.
    Text* copy = new Text(location, string, fontName, fontSize, fontPrecision, Parent(), wordWrap);
    copy->CopyProperties(this, newName);
    std::memcpy(copy->backgroundColor, backgroundColor, sizeof backgroundColor);
    std::memcpy(copy->textColor, textColor, sizeof textColor);
    std::memcpy(copy->color, color, sizeof color);
    copy->spacing = spacing;
    copy->fixedSpacing = fixedSpacing;
    copy->hJustification = hJustification;
    copy->strikeout = strikeout;
    copy->vertical = vertical;
    copy->outlineVisible = outlineVisible;
    copy->backgroundVisible = backgroundVisible;
    copy->inverseVideo = inverseVideo;
    return copy;
}

void Text::CopyGeometry(const DisplayObject* src)
{
    DisplayObject::CopyGeometry(src);
    // The copied box may have another width, so the lines are worked out again from the x of its
    // second corner, which is 10 in the default box.
    CalculateLines(vertices[1].x);
}

void Text::CopyAttributes(const DisplayObject* src)
{
    // A source that is not a Text changes nothing: even the base class attributes are left alone.
    const Text* source = dynamic_cast<const Text*>(src);
    if (!source)
        return;
    DisplayObject::CopyAttributes(src);
    SetStrikeout(source->Strikeout());
    SetHJustification(source->HJustification());
    SetSpacing(source->Spacing());
    SetFixedSpacing(source->FixedSpacing());
    // Must come before SetString: SetWordWrap only stores the flag, and the Reformat in SetString
    // then runs with it.
    SetWordWrap(source->WordWrap());
    // A text that holds no font reference keeps its own font name, size and precision.
    if (fontReference)
        SetFont(source->FontName(), source->FontSize(), source->FontPrecision());
    SetString(source->string);
    SetVertical(source->Vertical());
    outlineVisible = source->outlineVisible;
    backgroundVisible = source->backgroundVisible;
    inverseVideo = source->inverseVideo;
    uint8_t rgba[4];
    source->GetVertexColor(rgba);
    SetVertexColors(rgba);
    source->GetColor(rgba);
    SetColor(rgba);
    std::memcpy(textColor, source->textColor, sizeof textColor);
}

// ---- Geometry and colours ----

void Text::TranslatePoints(float dx, float dy, float dz)
{
    DisplayObject::TranslatePoints(dx, dy, dz);
    location.x += dx;
    location.y += dy;
    location.z += dz;
    // Comes last, so that location already has its new value when the change is announced.
    ExtentsChanged();
}

// For a text the vertex colours are its one background colour, the same field SetBackgroundColor
// writes; the corners' own colours stay as they are.
void Text::SetVertexColors(const uint8_t* rgba)
{
    if (rgba)
        std::memcpy(backgroundColor, rgba, sizeof backgroundColor);
}

void Text::SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    CopyColor(backgroundColor, r, g, b, a);
}

void Text::GetVertexColor(uint8_t* rgba) const
{
    if (rgba)
        std::memcpy(rgba, backgroundColor, sizeof backgroundColor);
}

// ---- The string and the font ----

void Text::SetString(const char* s)
{
    if (!s)
        return;
    // Reads at most kMaxTextLength bytes of s and cuts a longer string there, counting bytes, not
    // characters. The buffer needs one byte more for the closing zero.
    const size_t n = strnlen(s, kMaxTextLength);
    std::memcpy(string, s, n);
    string[n] = '\0';
    length = static_cast<int32_t>(n);
    KeepEditingInText();
    Reformat();
}

char* Text::GetString()
{
    return string;
}

void Text::SetFont(const char* name, int size, float precision)
{
    // The negated test also catches NaN, which fails every comparison: both NaN and 0.2 become
    // 0.4.
    if (!(precision >= kLeastPrecision))
        precision = kLeastPrecision;
    // Without fonts the request is only remembered: the reference stays as it was and nothing is
    // reformatted.
    if (!GlobalFontList || !GlobalFontList->HasFonts()) {
        CopyFontName(fontName, name);
        fontSize = size;
        fontPrecision = precision;
        return;
    }
    FontRequest request;
    CopyFontName(request.name, name);
    request.size = size;
    request.precision = precision;
    TrueTypeFontReference* ref = DisplayFrame::GetFont(&request);
    if (!ref)
        return;
    // The old reference is released only once the new one is in hand, so a failed request leaves
    // the text with its former font and matching name, size and precision.
    DisplayFrame::ReleaseFont(fontReference);
    fontReference = ref;
    CopyFontName(fontName, name);
    fontPrecision = precision;
    fontSize = size;
    Reformat();
}

const char* Text::FontName() const
{
    return fontName;
}
TrueTypeFontReference* Text::FontReference() const
{
    return fontReference;
}
int Text::FontSize() const
{
    return fontSize;
}

void Text::SetFontPrecision(float precision)
{
    // Unlike SetFont, this ignores a value of 0.4 or less instead of raising it, and it leaves the
    // font reference alone.
    if (precision > kLeastPrecision)
        fontPrecision = precision;
}

float Text::FontPrecision() const
{
    return fontPrecision;
}

// ---- Settings ----

void Text::SetSpacing(int value)
{
    if (value == spacing)
        return;
    spacing = value;
    Reformat();
}

void Text::SetFixedSpacing(int pixels)
{
    // -1 locks the setting: once stored, later values are refused.
    if (pixels == fixedSpacing || fixedSpacing == -1)
        return;
    fixedSpacing = pixels;
    Reformat();
}

int Text::Spacing() const
{
    return spacing;
}
int Text::FixedSpacing() const
{
    return fixedSpacing;
}
void Text::SetHJustification(int justification)
{
    hJustification = justification;
}
int Text::HJustification() const
{
    return hJustification;
}
void Text::SetWordWrap(bool on)
{
    wordWrap = on;
}
bool Text::WordWrap() const
{
    return wordWrap;
}
void Text::SetStrikeout(bool on)
{
    strikeout = on;
}
bool Text::Strikeout() const
{
    return strikeout;
}
void Text::SetVertical(bool on)
{
    vertical = on;
}
bool Text::Vertical() const
{
    return vertical;
}

// Kept apart from both backgroundColor and color, so Clone and CopyAttributes have to copy it
// separately.
void Text::SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    CopyColor(textColor, r, g, b, a);
}
void Text::SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    CopyColor(backgroundColor, r, g, b, a);
}
void Text::InverseVideo(bool on)
{
    inverseVideo = on;
}
void Text::OutlineVisible(bool on)
{
    outlineVisible = on;
}
// Changes the flag alone; backgroundColor keeps its value while the background is off.
void Text::BackgroundVisible(bool on)
{
    backgroundVisible = on;
}
