/*
 * Serves a FreeType 1.x style interface from FreeType 2: each handle's z points at a record that
 * pairs a FreeType 2 object with the state the older calls report. An engine lists its open faces,
 * and a face owns the instances, glyphs and character maps made from it, so closing the face ends
 * those handles too. Calls run from engine to face to instance and glyph; loading copies the
 * outline out of FreeType 2's shared slot into the glyph record, where the metrics and outline
 * calls read it. FreeType 2 keeps one active size and one selected map per face, so calls that
 * depend on either select it first.
 */
#include "freetype1/freetype1.h"

#include "freetype1/error_translation.h"
#include "freetype1/sfnt_tables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SIZES_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr TT_UShort kResolution = 96; // dots per inch of every instance
constexpr TT_F26Dot6 kDefaultCharSize = 10 * 64;

struct FaceRecord;

// The face pointers own their records by agreement, not by type: TT_Open_Face adds one,
// TT_Close_Face removes it, and TT_Done_FreeType closes those still listed.
struct EngineRecord {
    FT_Library library = nullptr;
    std::vector<FaceRecord*> faces;
};

// Destroying this record does not release its FT_Size; that takes FT_Done_Size in
// TT_Done_Instance, or FT_Done_Face, which frees the sizes of its face.
struct InstanceRecord {
    FaceRecord* face;
    FT_Size size;
    // The height last accepted, in 26.6 points. It is reported as a metric and is the scale
    // returned to when a new size is refused.
    TT_F26Dot6 pointSize = kDefaultCharSize;
};

// Holds its own copy of the outline because a FreeType 2 face has one glyph slot, overwritten by
// the next load. Two glyphs of one face can thus hold different outlines at once.
struct GlyphRecord {
    FaceRecord* face;
    std::vector<TT_Vector> points;
    std::vector<TT_Byte> flags;
    std::vector<TT_UShort> contours;
    TT_Glyph_Metrics metrics = {};
};

struct CharMapRecord {
    FaceRecord* face;
    FT_CharMap map;
};

// A font file mapped read-only into memory, for the faces made from it.
class MappedFontFile {
public:
    MappedFontFile() = default;
    // A copy would hold the same address, and the two destructors would unmap it twice.
    MappedFontFile(const MappedFontFile&) = delete;
    MappedFontFile& operator=(const MappedFontFile&) = delete;
    ~MappedFontFile()
    {
        if (base)
            munmap(base, size);
    }

    // Maps the file at path. It is opened without waiting, so that a FIFO
    // or a device in a font file's place never blocks, and the file as
    // opened must be a regular one that is not empty.
    TT_Error Map(const char* path)
    {
        const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return TT_Err_Could_Not_Open_File;
        struct stat status;
        TT_Error error = TT_Err_Could_Not_Open_File;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void* mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                base = mapped;
                size = static_cast<size_t>(status.st_size);
                error = TT_Err_Ok;
            }
        }
        // The mapping stays valid after its descriptor is closed, so no descriptor is held while
        // the face is open.
        close(fd);
        return error;
    }

    const FT_Byte* Bytes() const { return static_cast<const FT_Byte*>(base); }
    FT_Long Size() const { return static_cast<FT_Long>(size); }

private:
    void* base = nullptr;
    size_t size = 0;
};

struct FaceRecord {
    EngineRecord* engine;
    MappedFontFile file; // outlives the face made from it
    FT_Face face;
    // ReadTables fills these three once at opening. TT_Get_Face_Properties hands out their
    // addresses, so they must stay in place while the face is open.
    TT_Header header = {};
    TT_Horizontal_Header horizontal = {};
    TT_OS2 os2 = {};
    // Handles are the addresses of these records. Holding each through a unique_ptr keeps its
    // address fixed when the vector grows or an earlier entry is erased.
    std::vector<std::unique_ptr<InstanceRecord>> instances;
    std::vector<std::unique_ptr<GlyphRecord>> glyphs;
    std::vector<std::unique_ptr<CharMapRecord>> charMaps; // one slot per map, made on demand
};

// The cast is unchecked: Record must be the type the handle was made for, and the record must
// still exist. Callers test the result for null.
template <typename Record, typename Handle>
Record* RecordOf(Handle handle)
{
    return static_cast<Record*>(handle.z);
}

// Removes and answers the owned record from records.
template <typename Record>
std::unique_ptr<Record> Release(std::vector<std::unique_ptr<Record>>& records, Record* record)
{
    // Compares addresses without reading through record, and gives null when the list does not
    // hold it.
    auto found = std::find_if(records.begin(), records.end(),
                              [record](const std::unique_ptr<Record>& r) { return r.get() == record; });
    if (found == records.end())
        return nullptr;
    std::unique_ptr<Record> owned = std::move(*found);
    records.erase(found);
    return owned;
}

// A scalable face is not enough: an OpenType font with CFF outlines is scalable too, but its
// format is "CFF", so it is refused.
bool IsTrueTypeOutlineFont(FT_Face face)
{
    const char* format = FT_Get_Font_Format(face);
    return format && std::strcmp(format, "TrueType") == 0 && FT_IS_SCALABLE(face);
}

// Copies the tables the face properties answer; a missing header or
// horizontal header answers its code.
TT_Error ReadTables(FaceRecord* record)
{
    const SfntTableValues values = ReadSfntTables(record->face);
    if (!values.hasHeader)
        return TT_Err_Header_Table_Missing;
    if (!values.hasHorizontalHeader)
        return TT_Err_Horiz_Header_Missing;
    record->header.Units_Per_EM = values.unitsPerEm;
    record->header.Lowest_Rec_PPEM = values.lowestRecommendedPpem;
    record->horizontal.advance_Width_Max = values.maxAdvanceWidth;
    TT_OS2& os2 = record->os2;
    // 0xFFFF tells callers that the font has no OS/2 table; the face still opens, unlike one
    // without either header.
    os2.version = values.hasOs2 ? values.os2Version : 0xFFFF;
    os2.yStrikeout_Size = values.strikeoutSize;
    os2.yStrikeout_Position = values.strikeoutPosition;
    os2.sTypoAscender = values.typoAscender;
    os2.sTypoDescender = values.typoDescender;
    os2.sTypoLineGap = values.typoLineGap;
    return TT_Err_Ok;
}

// Leaves engine->faces alone, since TT_Done_FreeType calls this while walking that list. A caller
// closing a single face takes it off the list first.
void CloseFace(FaceRecord* record)
{
    // The face takes its sizes with it.
    record->instances.clear();
    record->glyphs.clear();
    record->charMaps.clear();
    // Must come before the delete: FreeType reads the font from the mapped bytes, and deleting the
    // record unmaps them.
    FT_Done_Face(record->face);
    delete record;
}

// Replaces what the record held, in whatever units the load produced. Contour entries are the
// index of each contour's last point: a square followed by a triangle has 7 points and the entries
// 3 and 6. An outline without points, such as a space, leaves the vectors empty.
void CopyOutline(const FT_Outline& from, GlyphRecord* to)
{
    const int points = from.n_points;
    const int contours = from.n_contours;
    to->points.resize(static_cast<size_t>(points));
    to->flags.resize(static_cast<size_t>(points));
    to->contours.resize(static_cast<size_t>(contours));
    for (int i = 0; i < points; ++i) {
        to->points[i].x = from.points[i].x;
        to->points[i].y = from.points[i].y;
        to->flags[i] = static_cast<TT_Byte>(from.tags[i]);
    }
    for (int k = 0; k < contours; ++k)
        to->contours[k] = static_cast<TT_UShort>(from.contours[k]);
}

// For a call that answers about the record of handle: the code of a missing
// record (invalidHandle), else of a missing output when outputsGiven is false.
template <typename Record, typename Handle>
TT_Error RecordToAnswer(Handle handle, TT_Error invalidHandle, bool outputsGiven, Record** record)
{
    *record = RecordOf<Record>(handle);
    if (!*record)
        return invalidHandle;
    return outputsGiven ? TT_Err_Ok : TT_Err_Invalid_Result_Address;
}

// Name record index of face, for a call whose outputs are all given or not.
TT_Error GetName(TT_Face face, TT_UShort index, bool outputsGiven, FT_SfntName* name)
{
    FaceRecord* record = nullptr;
    if (TT_Error error = RecordToAnswer(face, TT_Err_Invalid_Face_Handle, outputsGiven, &record))
        return error;
    // An index past the end and a record FreeType cannot read give the same code.
    if (index >= FT_Get_Sfnt_Name_Count(record->face) || FT_Get_Sfnt_Name(record->face, index, name))
        return TT_Err_Invalid_Argument;
    return TT_Err_Ok;
}

// For a call that makes a handle of face: out starts null; answers the code
// of a missing out or face.
template <typename Handle>
TT_Error FaceOfNewHandle(TT_Face face, Handle* out, FaceRecord** record)
{
    if (!out)
        return TT_Err_Invalid_Result_Address;
    // Cleared before the face is checked, so after a failure the caller holds a null handle, which
    // the other calls refuse.
    out->z = nullptr;
    *record = RecordOf<FaceRecord>(face);
    return *record ? TT_Err_Ok : TT_Err_Invalid_Face_Handle;
}

} // namespace

// ---- Engine ----

TT_Error TT_Init_FreeType(TT_Engine* engine)
{
    if (!engine)
        return TT_Err_Invalid_Result_Address;
    engine->z = nullptr;
    auto record = std::make_unique<EngineRecord>();
    FT_Error error = FT_Init_FreeType(&record->library);
    if (error)
        return TranslateFreeType2Error(error);
    // Version 35 applies a font's instructions along both axes. Version 40 would ignore most
    // horizontal movement under the load flags used here, giving different hinted outlines.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    error = FT_Property_Set(record->library, "truetype", "interpreter-version", &version);
    if (error) {
        // EngineRecord has no destructor that closes the library, so this path does it before the
        // unique_ptr frees the record.
        FT_Done_FreeType(record->library);
        return TranslateFreeType2Error(error);
    }
    engine->z = record.release();
    return TT_Err_Ok;
}

// Faces still open are closed with the engine, before the library they belong to, so every handle
// made under this engine ends here.
TT_Error TT_Done_FreeType(TT_Engine engine)
{
    EngineRecord* record = RecordOf<EngineRecord>(engine);
    if (!record)
        return TT_Err_Invalid_Engine;
    for (FaceRecord* face : record->faces)
        CloseFace(face);
    FT_Done_FreeType(record->library);
    delete record;
    return TT_Err_Ok;
}

// ---- Faces ----

TT_Error TT_Open_Face(TT_Engine engine, const TT_Text* path, TT_Face* face)
{
    if (!face)
        return TT_Err_Invalid_Result_Address;
    face->z = nullptr;
    EngineRecord* owner = RecordOf<EngineRecord>(engine);
    if (!owner)
        return TT_Err_Invalid_Engine;
    if (!path)
        return TT_Err_Could_Not_Open_File;

    // Until release() below, each early return destroys the record and with it the mapping.
    auto record = std::make_unique<FaceRecord>();
    if (TT_Error mapping = record->file.Map(path))
        return mapping;
    // Face index 0 opens the first face of a collection; num_Faces in the properties tells how
    // many the file has.
    FT_Face opened = nullptr;
    FT_Error error = FT_New_Memory_Face(owner->library, record->file.Bytes(), record->file.Size(), 0, &opened);
    // A file too short for any font's header is no font, as FreeType answers
    // for a file it opens itself.
    if (FT_ERROR_BASE(error) == FT_Err_Invalid_Stream_Operation)
        return TT_Err_Invalid_File_Format;
    if (error)
        return TranslateFreeType2Error(error);
    if (!IsTrueTypeOutlineFont(opened)) {
        // The face is closed by hand, while the bytes it reads are still mapped; the record unmaps
        // them on return.
        FT_Done_Face(opened);
        return TT_Err_Invalid_File_Format;
    }
    record->engine = owner;
    record->face = opened;
    TT_Error tables = ReadTables(record.get());
    if (tables != TT_Err_Ok) {
        FT_Done_Face(opened);
        return tables;
    }
    // Slots start null, and their number is the bound TT_Get_CharMap checks an index against.
    record->charMaps.resize(static_cast<size_t>(opened->num_charmaps));
    owner->faces.push_back(record.get());
    face->z = record.release();
    return TT_Err_Ok;
}

TT_Error TT_Get_Face_Properties(TT_Face face, TT_Face_Properties* properties)
{
    FaceRecord* record = nullptr;
    if (TT_Error error = RecordToAnswer(face, TT_Err_Invalid_Face_Handle, properties != nullptr, &record))
        return error;
    FT_Face f = record->face;
    properties->num_Glyphs = static_cast<TT_UShort>(f->num_glyphs);
    properties->num_CharMaps = static_cast<TT_UShort>(f->num_charmaps);
    properties->num_Names = static_cast<TT_UShort>(FT_Get_Sfnt_Name_Count(f));
    properties->num_Faces = static_cast<TT_ULong>(f->num_faces);
    // These three point into the face record and stay valid until the face is closed.
    properties->header = &record->header;
    properties->horizontal = &record->horizontal;
    properties->os2 = &record->os2;
    return TT_Err_Ok;
}

TT_Error TT_Close_Face(TT_Face face)
{
    FaceRecord* record = RecordOf<FaceRecord>(face);
    if (!record)
        return TT_Err_Invalid_Face_Handle;
    std::vector<FaceRecord*>& faces = record->engine->faces;
    // Off the list before the record is deleted; otherwise TT_Done_FreeType would close it a
    // second time.
    faces.erase(std::remove(faces.begin(), faces.end(), record), faces.end());
    CloseFace(record);
    return TT_Err_Ok;
}

TT_Error TT_Get_Name_ID(TT_Face face, TT_UShort index, TT_UShort* platformID, TT_UShort* encodingID,
                        TT_UShort* languageID, TT_UShort* nameID)
{
    FT_SfntName name;
    // All four outputs are required, and none is written unless the name was found.
    if (TT_Error error = GetName(face, index, platformID && encodingID && languageID && nameID, &name))
        return error;
    *platformID = name.platform_id;
    *encodingID = name.encoding_id;
    *languageID = name.language_id;
    *nameID = name.name_id;
    return TT_Err_Ok;
}

// The bytes belong to the face and are not zero-terminated, so length must be used. It counts
// bytes, not characters: a Windows platform name in UTF-16 has two bytes per code unit.
TT_Error TT_Get_Name_String(TT_Face face, TT_UShort index, TT_String** bytes, TT_UShort* length)
{
    FT_SfntName name;
    if (TT_Error error = GetName(face, index, bytes && length, &name))
        return error;
    *bytes = reinterpret_cast<TT_String*>(name.string);
    *length = static_cast<TT_UShort>(name.string_len);
    return TT_Err_Ok;
}

// ---- Instances ----

TT_Error TT_New_Instance(TT_Face face, TT_Instance* instance)
{
    FaceRecord* record = nullptr;
    if (TT_Error error = FaceOfNewHandle(face, instance, &record))
        return error;
    FT_Size size = nullptr;
    FT_Error error = FT_New_Size(record->face, &size);
    // FT_Set_Char_Size changes the face's active size. Without this step the default would be
    // applied to another instance's size.
    if (!error)
        error = FT_Activate_Size(size);
    if (!error)
        error = FT_Set_Char_Size(record->face, kDefaultCharSize, kDefaultCharSize, kResolution, kResolution);
    if (error) {
        // Null when FT_New_Size itself failed, so there is nothing to release.
        if (size)
            FT_Done_Size(size);
        return TranslateFreeType2Error(error);
    }
    record->instances.push_back(std::unique_ptr<InstanceRecord>(new InstanceRecord{record, size}));
    instance->z = record->instances.back().get();
    return TT_Err_Ok;
}

// Sizes are 26.6 points: 12 points is 768, and 768 * 96 / 72 = 1024, or 16 pixels per em.
TT_Error TT_Set_Instance_CharSizes(TT_Instance instance, TT_F26Dot6 charWidth, TT_F26Dot6 charHeight)
{
    InstanceRecord* record = RecordOf<InstanceRecord>(instance);
    if (!record)
        return TT_Err_Invalid_Instance_Handle;
    // FreeType 2 would take sizes below a point as one point.
    if (charWidth <= 0 || charHeight <= 0)
        return TT_Err_Invalid_PPem;
    // Instances of a face share it, and the active size may be another one's.
    FT_Error error = FT_Activate_Size(record->size);
    if (!error)
        error = FT_Set_Char_Size(record->face->face, charWidth, charHeight, kResolution, kResolution);
    if (error) {
        // The size keeps a valid scale.
        FT_Set_Char_Size(record->face->face, record->pointSize, record->pointSize, kResolution, kResolution);
        return TranslateFreeType2Error(error);
    }
    // The height alone is kept, whatever the width.
    record->pointSize = charHeight;
    return TT_Err_Ok;
}

TT_Error TT_Get_Instance_Metrics(TT_Instance instance, TT_Instance_Metrics* metrics)
{
    InstanceRecord* record = nullptr;
    if (TT_Error error = RecordToAnswer(instance, TT_Err_Invalid_Instance_Handle, metrics != nullptr, &record))
        return error;
    const FT_Size_Metrics& m = record->size->metrics;
    metrics->pointSize = record->pointSize;
    metrics->x_ppem = m.x_ppem;
    metrics->y_ppem = m.y_ppem;
    // Scales are 16.16 factors from font units to 26.6 pixels. At 16 pixels per em with 2048 units
    // per em, the factor is 1024 / 2048, stored as 32768.
    metrics->x_scale = static_cast<TT_Fixed>(m.x_scale);
    metrics->y_scale = static_cast<TT_Fixed>(m.y_scale);
    metrics->x_resolution = kResolution;
    metrics->y_resolution = kResolution;
    return TT_Err_Ok;
}

TT_Error TT_Done_Instance(TT_Instance instance)
{
    InstanceRecord* record = RecordOf<InstanceRecord>(instance);
    if (!record)
        return TT_Err_Invalid_Instance_Handle;
    std::unique_ptr<InstanceRecord> owned = Release(record->face->instances, record);
    if (!owned)
        return TT_Err_Invalid_Instance_Handle;
    // Release took the record out of the face's list but kept it alive, so its size can still be
    // read here.
    FT_Done_Size(owned->size);
    return TT_Err_Ok;
}

// ---- Glyphs ----

TT_Error TT_New_Glyph(TT_Face face, TT_Glyph* glyph)
{
    FaceRecord* record = nullptr;
    if (TT_Error error = FaceOfNewHandle(face, glyph, &record))
        return error;
    // Until a glyph is loaded, the record answers with an empty outline and zero metrics.
    record->glyphs.push_back(std::unique_ptr<GlyphRecord>(new GlyphRecord{record, {}, {}, {}, {}}));
    glyph->z = record->glyphs.back().get();
    return TT_Err_Ok;
}

TT_Error TT_Done_Glyph(TT_Glyph glyph)
{
    GlyphRecord* record = RecordOf<GlyphRecord>(glyph);
    if (!record)
        return TT_Err_Invalid_Glyph_Handle;
    // The record Release returns is a temporary, so the glyph and its arrays are freed as this
    // statement ends.
    return Release(record->face->glyphs, record) ? TT_Err_Ok : TT_Err_Invalid_Glyph_Handle;
}

// Every failure returns before the record is written, so a failed load leaves the glyph's earlier
// outline and metrics in place.
TT_Error TT_Load_Glyph(TT_Instance instance, TT_Glyph glyph, TT_UShort glyphIndex, TT_UShort loadFlags)
{
    InstanceRecord* size = RecordOf<InstanceRecord>(instance);
    if (!size)
        return TT_Err_Invalid_Instance_Handle;
    GlyphRecord* record = RecordOf<GlyphRecord>(glyph);
    // Both handles must come from one face, since the size is activated on the same FT_Face that
    // loads the glyph.
    if (!record || record->face != size->face)
        return TT_Err_Invalid_Glyph_Handle;
    FT_Face face = record->face->face;
    if (glyphIndex >= face->num_glyphs)
        return TT_Err_Invalid_Glyph_Index;

    // In FreeType 2 the flag bits mean the opposite: they turn scaling and
    // hinting off. Outlines only, hinted by the font's own instructions.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;
    // Hinting counts only together with scaling. Both bits give a hinted outline, scaling alone an
    // unhinted one in 26.6 pixels, and hinting alone or neither gives plain font units.
    if (!(loadFlags & TTLOAD_SCALE_GLYPH))
        flags |= FT_LOAD_NO_SCALE;
    else if (!(loadFlags & TTLOAD_HINT_GLYPH))
        flags |= FT_LOAD_NO_HINTING;
    FT_Error error = FT_Activate_Size(size->size);
    if (!error)
        error = FT_Load_Glyph(face, glyphIndex, flags);
    if (error)
        return TranslateFreeType2Error(error);
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return TT_Err_Invalid_File_Format;

    CopyOutline(slot->outline, record);
    FT_BBox box;
    // The control box covers off-curve points as well, so it can exceed the drawn shape: a curve
    // from (0,0) to (100,0) with control point (50,100) peaks at y 50, but yMax is 100.
    FT_Outline_Get_CBox(&slot->outline, &box);
    record->metrics.bbox = {box.xMin, box.yMin, box.xMax, box.yMax};
    record->metrics.bearingX = slot->metrics.horiBearingX;
    record->metrics.bearingY = slot->metrics.horiBearingY;
    record->metrics.advance = slot->metrics.horiAdvance;
    return TT_Err_Ok;
}

TT_Error TT_Get_Glyph_Metrics(TT_Glyph glyph, TT_Glyph_Metrics* metrics)
{
    GlyphRecord* record = nullptr;
    if (TT_Error error = RecordToAnswer(glyph, TT_Err_Invalid_Glyph_Handle, metrics != nullptr, &record))
        return error;
    *metrics = record->metrics;
    return TT_Err_Ok;
}

// Hands out the record's own arrays, not copies. They hold until the glyph is loaded again or
// released, or its face is closed.
TT_Error TT_Get_Glyph_Outline(TT_Glyph glyph, TT_Outline* outline)
{
    GlyphRecord* record = nullptr;
    if (TT_Error error = RecordToAnswer(glyph, TT_Err_Invalid_Glyph_Handle, outline != nullptr, &record))
        return error;
    outline->n_contours = static_cast<TT_Short>(record->contours.size());
    outline->n_points = static_cast<TT_UShort>(record->points.size());
    outline->points = record->points.data();
    outline->flags = record->flags.data();
    outline->contours = record->contours.data();
    return TT_Err_Ok;
}

// ---- Character maps ----

TT_Error TT_Get_CharMap(TT_Face face, TT_UShort index, TT_CharMap* charMap)
{
    FaceRecord* record = nullptr;
    if (TT_Error error = FaceOfNewHandle(face, charMap, &record))
        return error;
    if (index >= record->charMaps.size())
        return TT_Err_Invalid_Argument;
    // A reference, so the record made below stays in the face's list and a later call for the same
    // index answers the same handle.
    std::unique_ptr<CharMapRecord>& slot = record->charMaps[index];
    if (!slot)
        slot.reset(new CharMapRecord{record, record->face->charmaps[index]});
    charMap->z = slot.get();
    return TT_Err_Ok;
}

// Answers 0, the missing glyph's index, for a null handle, a map that cannot be selected and a
// code the map lacks alike.
TT_UShort TT_Char_Index(TT_CharMap charMap, TT_UShort code)
{
    CharMapRecord* record = RecordOf<CharMapRecord>(charMap);
    if (!record)
        return 0;
    // FreeType 2 keeps one selected map per face.
    FT_Face face = record->face->face;
    // Selects the map again only when another map of this face was in use. FT_Set_Charmap refuses
    // some maps, such as those holding variation selectors.
    if (face->charmap != record->map && FT_Set_Charmap(face, record->map))
        return 0;
    return static_cast<TT_UShort>(FT_Get_Char_Index(face, code));
}
