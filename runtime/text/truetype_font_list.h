#ifndef KVR_TRUETYPE_FONT_LIST_H
#define KVR_TRUETYPE_FONT_LIST_H

#include "list.h"
#include "truetype_font_reference.h"

// The registry of TrueType fonts: when made it lists one reference per full
// font name found in the font directories (the given one, the system font
// folder, $KALVORIN_HOME/fonts and $KALVORIN/fonts, each in FLTK's numeric
// order; the first file of a name wins); then it hands out references by
// full name, point size and precision, loading each font on demand and
// unloading it after its last release. It owns its references: the scanned
// ones, and those made for other sizes and precisions while they are in use.
class TrueTypeFontList : public kvr::List_c {
public:
    // The empty directory is the current directory.
    explicit TrueTypeFontList(const char* fontDirectory);

    virtual ~TrueTypeFontList();
    // Lists the font files of dir, which ends in '/' (or is empty).
    virtual void ScanDirectory(const char* dir);
    // The first reference of that full name, or null.
    virtual TrueTypeFontReference* FindByName(const char* fullName);
    // A reference to the font of the request, loaded and initialised, with
    // one more use; a name no listed font has is served by the first listed
    // font. Null (reported) when no font can serve it.
    virtual TrueTypeFontReference* GetFont(const FontRequest* request);
    // One use less; the font is unloaded after the last, and a reference
    // that was not scanned is deleted with it.
    virtual void ReleaseFont(TrueTypeFontReference* ref);
    virtual bool HasFonts() const;

    // Makes GlobalFontList with fontDirectory on the first call and answers
    // it; later calls ignore the argument.
    static TrueTypeFontList* Instance(const char* fontDirectory);

    TrueTypeFontReference* ReferenceOf(const kvr::ListItem* item) const;

private:
    // Walks the references for an exact (name, size, precision) match,
    // noting the first reference of that name.
    void Find(const std::string& name, int size, float precision, TrueTypeFontReference** match,
              TrueTypeFontReference** candidate) const;
    // A new reference to candidate's file at the request's size and precision,
    // appended to the list.
    TrueTypeFontReference* AddSizedReference(const TrueTypeFontReference& candidate, const FontRequest& request);
    // Unloads the font of a reference nobody uses; one that was not scanned
    // leaves the list and is deleted, so the list stays as long as its use.
    void Retire(TrueTypeFontReference* ref);

    TT_Engine* engine = nullptr; // owned
};

// The process-wide font list; null until TrueTypeFontList::Instance makes it,
// deleted when the library or program that holds it goes.
extern TrueTypeFontList* GlobalFontList;

// The system font folder as a directory path (ending in '/'), however long,
// in static storage that the next call renews; null when it is not known.
char* WindowsFontDirectory();

#endif
