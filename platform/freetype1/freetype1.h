#ifndef KVR_PLATFORM_FREETYPE1_H
#define KVR_PLATFORM_FREETYPE1_H

// The FreeType 1.x TrueType engine interface that the font code is written
// against, on FreeType 2. Only TrueType-outline files open. Every call answers
// 0 or one of the 1.x error codes below; a null handle answers the invalid
// handle code of its kind. Handles start null, and a failed open or creation
// leaves the handle null. Instances and glyphs belong to their face and die
// with it; faces die with their engine.

#include <cstdint>

typedef int TT_Error;
typedef int32_t TT_Long;
typedef uint32_t TT_ULong;
typedef int16_t TT_Short;
typedef uint16_t TT_UShort;
typedef uint8_t TT_Byte;
typedef char TT_Char;
typedef char TT_String;
typedef char TT_Text;
typedef int TT_Bool;
typedef int32_t TT_Fixed; // 16.16
typedef long TT_F26Dot6;  // 26.6 fixed point
typedef long TT_Pos;      // 26.6 pixels, or font units when unscaled

struct TT_Engine {
    void* z = nullptr;
};
struct TT_Face {
    void* z = nullptr;
};
struct TT_Instance {
    void* z = nullptr;
};
struct TT_Glyph {
    void* z = nullptr;
};
struct TT_CharMap {
    void* z = nullptr;
};

struct TT_Vector {
    TT_F26Dot6 x, y;
};

struct TT_BBox {
    TT_Pos xMin, yMin, xMax, yMax;
};

// A glyph outline, read in place from its glyph: contours[k] is the index of
// the last point of contour k; bit 0 of flags[i] is set when point i lies on
// the curve.
struct TT_Outline {
    TT_Short n_contours = 0;
    TT_UShort n_points = 0;
    TT_Vector* points = nullptr;
    TT_Byte* flags = nullptr;
    TT_UShort* contours = nullptr;
};

struct TT_Glyph_Metrics {
    TT_BBox bbox;
    TT_Pos bearingX;
    TT_Pos bearingY;
    TT_Pos advance;
};

struct TT_Instance_Metrics {
    TT_F26Dot6 pointSize;
    TT_UShort x_ppem, y_ppem;
    TT_Fixed x_scale, y_scale;
    TT_UShort x_resolution, y_resolution;
};

// The font header ("head"), the fields read here.
struct TT_Header {
    TT_UShort Units_Per_EM;
    TT_UShort Lowest_Rec_PPEM;
};

// The horizontal header ("hhea").
struct TT_Horizontal_Header {
    TT_UShort advance_Width_Max;
};

// The OS/2 table; version 0xFFFF and zeros for a font without one.
struct TT_OS2 {
    TT_UShort version;
    TT_Short yStrikeout_Size;
    TT_Short yStrikeout_Position;
    TT_Short sTypoAscender;
    TT_Short sTypoDescender;
    TT_Short sTypoLineGap;
};

// The tables point into the face and live as long as it.
struct TT_Face_Properties {
    TT_UShort num_Glyphs;
    TT_UShort num_CharMaps;
    TT_UShort num_Names;
    TT_ULong num_Faces;
    TT_Header* header;
    TT_Horizontal_Header* horizontal;
    TT_OS2* os2;
};

// Load flags of TT_Load_Glyph.
constexpr TT_UShort TTLOAD_SCALE_GLYPH = 1;
constexpr TT_UShort TTLOAD_HINT_GLYPH = 2;
constexpr TT_UShort TTLOAD_DEFAULT = TTLOAD_SCALE_GLYPH | TTLOAD_HINT_GLYPH;

// The 1.x error codes, as X(name, code).
#define KVR_TT_ERRORS(X)                                                                                               \
    X(TT_Err_Invalid_Face_Handle, 0x001)                                                                               \
    X(TT_Err_Invalid_Instance_Handle, 0x002)                                                                           \
    X(TT_Err_Invalid_Glyph_Handle, 0x003)                                                                              \
    X(TT_Err_Invalid_CharMap_Handle, 0x004)                                                                            \
    X(TT_Err_Invalid_Result_Address, 0x005)                                                                            \
    X(TT_Err_Invalid_Glyph_Index, 0x006)                                                                               \
    X(TT_Err_Invalid_Argument, 0x007)                                                                                  \
    X(TT_Err_Could_Not_Open_File, 0x008)                                                                               \
    X(TT_Err_File_Is_Not_Collection, 0x009)                                                                            \
    X(TT_Err_Table_Missing, 0x00A)                                                                                     \
    X(TT_Err_Invalid_Horiz_Metrics, 0x00B)                                                                             \
    X(TT_Err_Invalid_CharMap_Format, 0x00C)                                                                            \
    X(TT_Err_Invalid_PPem, 0x00D)                                                                                      \
    X(TT_Err_Invalid_Vert_Metrics, 0x00E)                                                                              \
    X(TT_Err_Invalid_File_Format, 0x010)                                                                               \
    X(TT_Err_Invalid_Engine, 0x020)                                                                                    \
    X(TT_Err_Too_Many_Extensions, 0x021)                                                                               \
    X(TT_Err_Extensions_Unsupported, 0x022)                                                                            \
    X(TT_Err_Invalid_Extension_Id, 0x023)                                                                              \
    X(TT_Err_No_Vertical_Data, 0x030)                                                                                  \
    X(TT_Err_Max_Profile_Missing, 0x080)                                                                               \
    X(TT_Err_Header_Table_Missing, 0x081)                                                                              \
    X(TT_Err_Horiz_Header_Missing, 0x082)                                                                              \
    X(TT_Err_Locations_Missing, 0x083)                                                                                 \
    X(TT_Err_Name_Table_Missing, 0x084)                                                                                \
    X(TT_Err_CMap_Table_Missing, 0x085)                                                                                \
    X(TT_Err_Hmtx_Table_Missing, 0x086)                                                                                \
    X(TT_Err_OS2_Table_Missing, 0x087)                                                                                 \
    X(TT_Err_Post_Table_Missing, 0x088)                                                                                \
    X(TT_Err_Glyf_Table_Missing, 0x089)                                                                                \
    X(TT_Err_Out_Of_Memory, 0x100)                                                                                     \
    X(TT_Err_Invalid_File_Offset, 0x200)                                                                               \
    X(TT_Err_Invalid_File_Read, 0x201)                                                                                 \
    X(TT_Err_Invalid_Frame_Access, 0x202)                                                                              \
    X(TT_Err_Too_Many_Points, 0x300)                                                                                   \
    X(TT_Err_Too_Many_Contours, 0x301)                                                                                 \
    X(TT_Err_Invalid_Composite, 0x302)                                                                                 \
    X(TT_Err_Too_Many_Ins, 0x303)                                                                                      \
    X(TT_Err_Invalid_Opcode, 0x400)                                                                                    \
    X(TT_Err_Too_Few_Arguments, 0x401)                                                                                 \
    X(TT_Err_Stack_Overflow, 0x402)                                                                                    \
    X(TT_Err_Code_Overflow, 0x403)                                                                                     \
    X(TT_Err_Bad_Argument, 0x404)                                                                                      \
    X(TT_Err_Divide_By_Zero, 0x405)                                                                                    \
    X(TT_Err_Storage_Overflow, 0x406)                                                                                  \
    X(TT_Err_Cvt_Overflow, 0x407)                                                                                      \
    X(TT_Err_Invalid_Reference, 0x408)                                                                                 \
    X(TT_Err_Invalid_Distance, 0x409)                                                                                  \
    X(TT_Err_Interpolate_Twilight, 0x40A)                                                                              \
    X(TT_Err_Debug_OpCode, 0x40B)                                                                                      \
    X(TT_Err_ENDF_In_Exec_Stream, 0x40C)                                                                               \
    X(TT_Err_Out_Of_CodeRanges, 0x40D)                                                                                 \
    X(TT_Err_Nested_DEFS, 0x40E)                                                                                       \
    X(TT_Err_Invalid_CodeRange, 0x40F)                                                                                 \
    X(TT_Err_Invalid_Displacement, 0x410)                                                                              \
    X(TT_Err_Execution_Too_Long, 0x411)                                                                                \
    X(TT_Err_Nested_Frame_Access, 0x500)                                                                               \
    X(TT_Err_Invalid_Cache_List, 0x501)                                                                                \
    X(TT_Err_Could_Not_Find_Context, 0x502)                                                                            \
    X(TT_Err_Unlisted_Object, 0x503)                                                                                   \
    X(TT_Err_Raster_Pool_Overflow, 0x600)                                                                              \
    X(TT_Err_Raster_Negative_Height, 0x601)                                                                            \
    X(TT_Err_Raster_Invalid_Value, 0x602)                                                                              \
    X(TT_Err_Raster_Not_Initialized, 0x603)

#define KVR_TT_ERROR_CONSTANT(name, code) constexpr TT_Error name = code;
constexpr TT_Error TT_Err_Ok = 0;
KVR_TT_ERRORS(KVR_TT_ERROR_CONSTANT)
#undef KVR_TT_ERROR_CONSTANT

// The engine. TT_Init_FreeType hints like 1.x: the TrueType bytecode
// interpreter of version 35, no auto-hinter.
TT_Error TT_Init_FreeType(TT_Engine* engine);
TT_Error TT_Done_FreeType(TT_Engine engine);

// Faces: one font file each (the first face of a collection).
TT_Error TT_Open_Face(TT_Engine engine, const TT_Text* path, TT_Face* face);
TT_Error TT_Get_Face_Properties(TT_Face face, TT_Face_Properties* properties);
TT_Error TT_Close_Face(TT_Face face);

// Name records, 0 to num_Names - 1. The string is the record's raw bytes,
// owned by the face.
TT_Error TT_Get_Name_ID(TT_Face face, TT_UShort index, TT_UShort* platformID, TT_UShort* encodingID,
                        TT_UShort* languageID, TT_UShort* nameID);
TT_Error TT_Get_Name_String(TT_Face face, TT_UShort index, TT_String** bytes, TT_UShort* length);

// Instances: the face at one size, at 96 dpi.
TT_Error TT_New_Instance(TT_Face face, TT_Instance* instance);
// Sizes in 26.6 points; a size that gives no pixel or more pixels per EM than
// the engine can scale to answers TT_Err_Invalid_PPem.
TT_Error TT_Set_Instance_CharSizes(TT_Instance instance, TT_F26Dot6 charWidth, TT_F26Dot6 charHeight);
TT_Error TT_Get_Instance_Metrics(TT_Instance instance, TT_Instance_Metrics* metrics);
TT_Error TT_Done_Instance(TT_Instance instance);

// Glyph containers of a face; a glyph keeps what it loaded last.
TT_Error TT_New_Glyph(TT_Face face, TT_Glyph* glyph);
TT_Error TT_Done_Glyph(TT_Glyph glyph);
// Flags: TTLOAD_SCALE_GLYPH scales to the instance (else font units),
// TTLOAD_HINT_GLYPH also hints a scaled glyph.
TT_Error TT_Load_Glyph(TT_Instance instance, TT_Glyph glyph, TT_UShort glyphIndex, TT_UShort loadFlags);
TT_Error TT_Get_Glyph_Metrics(TT_Glyph glyph, TT_Glyph_Metrics* metrics);
TT_Error TT_Get_Glyph_Outline(TT_Glyph glyph, TT_Outline* outline);

// Character maps, in the order of the font's table; index 0 is the first.
TT_Error TT_Get_CharMap(TT_Face face, TT_UShort index, TT_CharMap* charMap);
// The glyph index of a character code; 0 when it is not mapped.
TT_UShort TT_Char_Index(TT_CharMap charMap, TT_UShort code);

#endif
