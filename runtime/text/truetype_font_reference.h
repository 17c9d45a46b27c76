#ifndef KVR_TRUETYPE_FONT_REFERENCE_H
#define KVR_TRUETYPE_FONT_REFERENCE_H

#include "truetype_font.h"

#include <cstdint>
#include <string>

// What a text object asks the font list for.
struct FontRequest {
    char name[kMaxFontName + 1]; // full font name, matched exactly
    int32_t size;                // points
    float precision;             // curve precision in pixels
};

// One listed font file and, while some text holds it, the font loaded from it
// at one point size and precision, through which text draws and measures
// characters. The font list makes references, counts their uses and loads
// and unloads their fonts.
class TrueTypeFontReference {
public:
    TrueTypeFontReference();

    TrueTypeFontReference(const TrueTypeFontReference&) = delete;
    TrueTypeFontReference& operator=(const TrueTypeFontReference&) = delete;

    // The directory as scanned, ending in '/'; null when there is none.
    virtual const char* Directory() const;
    // A directory starting with '.' is taken below the current directory;
    // null or "" changes nothing.
    virtual void SetDirectory(const char* dir);
    // The string setters store a copy; null changes nothing.
    virtual void SetFileName(const char* s);
    virtual void SetFamilyName(const char* s);
    virtual void SetStyleName(const char* s);
    virtual void SetFullName(const char* s);
    virtual void SetPointSize(int size);
    virtual ~TrueTypeFontReference();
    // The advance of c in whole pixels, building its glyph first; 0 without
    // a loaded font.
    virtual int CharacterWidth(char c);
    // The string getters copy at most 127 characters and a terminator into
    // out (128 bytes); a null out does nothing.
    virtual void FileName(char* out) const;
    virtual void FamilyName(char* out) const;
    virtual void StyleName(char* out) const;
    virtual void FullName(char* out) const;
    virtual int PointSize() const;
    virtual int MinimumPointSize() const;
    virtual bool IsScanned() const;
    virtual float Precision() const;
    // Values below 0.4 change nothing.
    virtual void SetPrecision(float p);

    // Draws the glyph of c with its pen position at (x, y, z) in the current
    // colour and modes and answers its advance; without a loaded font it
    // draws nothing and answers 0.
    float DrawCharacter(char c, float x, float y, float z);

    // The loaded font, or null.
    TrueTypeFont* Font() const { return font; }
    int UseCount() const { return useCount; }
    const std::string& Name() const { return fullName; }
    // The file: the directory followed by the file name.
    std::string Path() const;

private:
    friend class TrueTypeFontList;

    // Deletes the font held and takes newFont.
    void SetFont(TrueTypeFont* newFont);

    std::string fileName;
    std::string directory;
    std::string familyName;
    std::string styleName;
    std::string fullName;
    int32_t pointSize = 18;
    int32_t minimumPointSize = 1;
    float precision = 0.4f;
    bool scanned = false;
    int32_t useCount = 0;
    TrueTypeFont* font = nullptr;
};

#endif
