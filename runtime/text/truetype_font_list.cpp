/*
 * Lists the TrueType files of several directories and serves font requests from that list.
 * Scanning opens each file only long enough to read its names, so a scanned reference starts
 * without a loaded font. GetFont picks or makes a reference, loads and initialises its font and
 * counts the use; ReleaseFont counts down and lets Retire unload at zero. The fonts share the
 * list's one engine, which therefore has to outlive them. The DisplayFrame forwards reach the list
 * through GlobalFontList and do nothing while that is null.
 */
#include "truetype_font_list.h"

#include "display_frame.h"
#include "error_reporter.h"
#include "utilities.h"
#include "win/win_registry.h"

#include <FL/filename.H>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

TrueTypeFontList* GlobalFontList = nullptr;

namespace {

constexpr size_t kMaxFontPath = 511;
// Only the first guess at the size of the value: ReadFontsValue enlarges its buffer when the
// registry asks for more.
constexpr DWORD kFontFolderRoom = 260;
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The system font folder as a directory path, as long as the registry holds it.
std::string fontFolder;

// The process-wide list goes with the library or program that made it, so
// that a library unloaded and loaded again does not leave one behind.
struct GlobalFontListRetirement {
    ~GlobalFontListRetirement()
    {
        delete GlobalFontList;
        // A frame that asks for or releases a font after this point finds null and not a deleted
        // list.
        GlobalFontList = nullptr;
    }
} globalFontListRetirement;

// Longer than the extension alone, ending in ".ttf" in any case.
bool IsFontFileName(const char* name)
{
    const size_t n = std::strlen(name);
    // The length test comes first because it keeps name + n - 4 inside the string: "a.ttf" has 5
    // characters and passes, ".ttf" has 4 and is refused.
    return n > 4 && strcasecmp(name + n - 4, ".ttf") == 0;
}

// Leaves out directories and the like without a report. It cannot block;
// the face load opens the file without waiting and checks it as opened.
bool IsRegularFile(const std::string& path)
{
    struct stat status;
    // stat follows symbolic links, so a link to a font file counts as a regular file.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Copies name up to its terminator, or exactly most characters when there is none among them, so a
// full buffer without a terminator is not read past its end.
std::string Bounded(const char* name, size_t most)
{
    const char* end = static_cast<const char*>(std::memchr(name, '\0', most));
    return std::string(name, end ? static_cast<size_t>(end - name) : most);
}

// The registry's "Fonts" value, however long; false when it cannot be read.
bool ReadFontsValue(HKEY key, std::string* value)
{
    std::vector<char> buffer(kFontFolderRoom);
    // Two attempts: a value of 300 bytes fails the first with ERROR_MORE_DATA and size 300, the
    // buffer grows to 300 and the second succeeds. If the value has grown again in between, the
    // result is false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer.size());
        const LONG result =
            RegQueryValueExA(key, "Fonts", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (result == ERROR_MORE_DATA && size > buffer.size()) {
            buffer.resize(size);
            continue;
        }
        if (result != ERROR_SUCCESS)
            return false;
        // The registry may hold a string without its terminator, so the length is limited to the
        // buffer.
        value->assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
        return true;
    }
    return false;
}

void ScanEnvironmentFonts(TrueTypeFontList* list, const char* variable)
{
    const char* root = std::getenv(variable);
    if (root)
        list->ScanDirectory(MakeDirectoryPath((std::string(root) + "/fonts").c_str()).c_str());
}

} // namespace

// ---- The list ----

TrueTypeFontList::TrueTypeFontList(const char* fontDirectory)
{
    // The engine has to be ready before the first scan, since scanning opens every candidate on
    // it. If it cannot be initialised, the list stays empty and GetFont answers null.
    engine = new TT_Engine;
    TT_Error error = TT_Init_FreeType(engine);
    if (error) {
        ReportError("Could not create TrueType font engine instance.  (%s)", TrueTypeFont::ErrorName(error));
        return;
    }
    const char* given = fontDirectory ? fontDirectory : "";
    ScanDirectory(MakeDirectoryPath(given).c_str());
    if (const char* system = WindowsFontDirectory())
        ScanDirectory(system);
    ScanEnvironmentFonts(this, "KALVORIN_HOME");
    ScanEnvironmentFonts(this, "KALVORIN");
    // Reported only when all the directories together gave nothing, although the message names
    // just the given one.
    if (!HasFonts())
        ReportError("The specified font directory, %s, either cannot be read or does not contain any fonts.\n"
                    "Fonts will not work.",
                    given);
}

TrueTypeFontList::~TrueTypeFontList()
{
    // The references go before the engine, because each loaded font closes its face on it. The
    // items outlive this loop, which still needs their Next, and are dropped by Clear at the end.
    for (kvr::ListItem* item = Head(); item; item = item->Next())
        delete ReferenceOf(item);
    TT_Done_FreeType(*engine);
    delete engine;
    Clear();
}

TrueTypeFontReference* TrueTypeFontList::ReferenceOf(const kvr::ListItem* item) const
{
    return static_cast<TrueTypeFontReference*>(item->Object());
}

void TrueTypeFontList::ScanDirectory(const char* dir)
{
    const std::string directory = dir ? dir : "";
    dirent** entries = nullptr;
    // An empty directory is listed as ".", but the paths built below stay without a prefix, so
    // they are relative to the current directory too.
    const int count = fl_filename_list(directory.empty() ? "." : directory.c_str(), &entries, fl_numericsort);
    for (int i = 0; i < count; ++i) {
        const char* name = entries[i]->d_name;
        const std::string path = directory + name;
        if (!IsFontFileName(name) || !IsRegularFile(path))
            continue;
        // A path of 511 characters is still listed; one of 512 is reported and skipped.
        if (path.size() > kMaxFontPath) {
            ReportError("Font file %s not listed: its path is longer than %d characters", name, int(kMaxFontPath));
            continue;
        }
        // Held only for this round of the loop: every way out of it closes the file again.
        auto font = std::make_unique<TrueTypeFont>(engine, path.c_str());
        // A file that does not open is not listed: it could serve no request.
        if (!font->IsOpen())
            continue;
        char fullName[kMaxFontName + 1], familyName[kMaxFontName + 1], styleName[kMaxFontName + 1];
        font->FullName(fullName);
        if (FindByName(fullName))
            continue;
        font->FamilyName(familyName);
        font->StyleName(styleName);
        auto* ref = new TrueTypeFontReference;
        ref->SetDirectory(directory.c_str());
        ref->SetFileName(name);
        ref->SetFullName(fullName);
        ref->SetFamilyName(familyName);
        ref->SetStyleName(styleName);
        ref->minimumPointSize = font->MinimumPointSize();
        // Makes Retire keep this reference when its font is unloaded, so that the name can be
        // found again.
        ref->scanned = true;
        // A request for this name at size 18 and precision 5.0 uses the scanned reference itself;
        // another size or precision gets a reference of its own.
        ref->SetPointSize(18);
        ref->SetPrecision(5.0f);
        // The list entry is the pointer itself, hence its address and size; ReferenceOf reads it
        // back.
        Append(&ref, sizeof ref);
    }
    if (count > 0)
        fl_filename_free_list(&entries, count);
}

TrueTypeFontReference* TrueTypeFontList::FindByName(const char* fullName)
{
    if (!fullName)
        return nullptr;
    for (kvr::ListItem* item = Head(); item; item = item->Next())
        if (ReferenceOf(item)->Name() == fullName)
            return ReferenceOf(item);
    return nullptr;
}

void TrueTypeFontList::Find(const std::string& name, int size, float precision, TrueTypeFontReference** match,
                            TrueTypeFontReference** candidate) const
{
    *match = *candidate = nullptr;
    for (kvr::ListItem* item = Head(); item; item = item->Next()) {
        TrueTypeFontReference* ref = ReferenceOf(item);
        if (ref->Name() != name)
            continue;
        // Sized references are appended behind the one they derive from, so the first hit comes
        // before them.
        if (!*candidate)
            *candidate = ref;
        // Precision is compared exactly: 5.0 and 5.01 are different fonts to the list.
        if (ref->PointSize() == size && ref->Precision() == precision) {
            *match = ref;
            return;
        }
    }
}

TrueTypeFontReference* TrueTypeFontList::AddSizedReference(const TrueTypeFontReference& candidate,
                                                           const FontRequest& request)
{
    auto* ref = new TrueTypeFontReference;
    ref->SetFont(new TrueTypeFont(engine, candidate.Path().c_str()));
    // The fields are copied as stored, so Path names the same file for both references.
    ref->directory = candidate.directory;
    ref->familyName = candidate.familyName;
    ref->fileName = candidate.fileName;
    ref->fullName = candidate.fullName;
    ref->styleName = candidate.styleName;
    ref->SetPointSize(request.size);
    ref->SetPrecision(request.precision);
    ref->minimumPointSize = ref->font->MinimumPointSize();
    Append(&ref, sizeof ref);
    return ref;
}

TrueTypeFontReference* TrueTypeFontList::GetFont(const FontRequest* request)
{
    if (!request)
        return nullptr;
    TrueTypeFontReference *match, *candidate;
    Find(Bounded(request->name, sizeof request->name), request->size, request->precision, &match, &candidate);
    if (!match && !candidate) {
        if (!HasFonts()) {
            ReportError("Encountered error adding font reference.");
            return nullptr;
        }
        // One reference of the first listed font serves every unknown name.
        Find(ReferenceOf(Head())->Name(), request->size, request->precision, &match, &candidate);
    }
    // One of the two is set by now: the second Find searched for a name taken from the list. After
    // an unknown name was served at size 24, another unknown name at 24 and the same precision
    // matches the same reference.
    TrueTypeFontReference* chosen = match;
    if (!chosen)
        chosen = AddSizedReference(*candidate, *request);
    else if (!chosen->font)
        chosen->SetFont(new TrueTypeFont(engine, chosen->Path().c_str()));

    // Only an exact match is reused, so an initialised font already has the requested size and
    // precision. Initialising it again would throw away its cached glyphs.
    if (!chosen->font->IsInitialized())
        chosen->font->Initialize(request->size, request->precision);
    if (chosen->font->IsInitialized()) {
        ++chosen->useCount;
        return chosen;
    }
    ReportError("This font could not be read.  Please select another font.");
    // A reference that fails here has no users, as a font in use is already initialised. A scanned
    // one stays listed and is tried afresh at the next request.
    Retire(chosen);
    return nullptr;
}

// After its last release a reference that was not scanned is gone, so the caller must drop the
// pointer.
void TrueTypeFontList::ReleaseFont(TrueTypeFontReference* ref)
{
    if (!ref || ref->useCount == 0)
        return;
    if (--ref->useCount == 0)
        Retire(ref);
}

void TrueTypeFontList::Retire(TrueTypeFontReference* ref)
{
    ref->SetFont(nullptr);
    if (ref->scanned)
        return;
    for (kvr::ListItem* item = Head(); item; item = item->Next()) {
        if (ReferenceOf(item) == ref) {
            Remove(item);
            delete ref;
            // The walk has to end here, since the removed item can no longer lead to the next one.
            return;
        }
    }
}

bool TrueTypeFontList::HasFonts() const
{
    return Count() > 0;
}

TrueTypeFontList* TrueTypeFontList::Instance(const char* fontDirectory)
{
    // The pointer is set only when the constructor has returned, so a frame asking during the scan
    // still finds null. A list that found no fonts is kept as well and not scanned again.
    if (!GlobalFontList)
        GlobalFontList = new TrueTypeFontList(fontDirectory);
    return GlobalFontList;
}

// ---- The frame's forwards ----

TrueTypeFontReference* DisplayFrame::GetFont(const FontRequest* request)
{
    return GlobalFontList ? GlobalFontList->GetFont(request) : nullptr;
}

void DisplayFrame::ReleaseFont(TrueTypeFontReference* ref)
{
    if (GlobalFontList)
        GlobalFontList->ReleaseFont(ref);
}

// ---- The system font folder ----

char* WindowsFontDirectory()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    std::string value;
    // When the value cannot be read, the folder found by an earlier call stays in use.
    if (ReadFontsValue(key, &value))
        fontFolder = value;
    RegCloseKey(key);
    fontFolder = MakeDirectoryPath(fontFolder.c_str());
    // An empty folder would be the current directory: it is no folder.
    return fontFolder.empty() ? nullptr : &fontFolder[0];
}
