/*
 * Turns an error number reported by FreeType 2 into the number that callers of the 1.x interface
 * expect. The pairs sit in one constant table; the function reduces the error to its base code,
 * scans the table for it and falls back to a file format error when no row matches. Success is
 * settled before the table is consulted, so the table holds failures only. Nothing is kept between
 * calls, so the result depends on the argument alone.
 */
#include "freetype1/error_translation.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// One row of the table: from is a FreeType 2 base code without module bits, to is the 1.x code
// handed out for it. Both are plain integers, so the compiler would not notice swapped columns.
struct Translation {
    int from;
    TT_Error to;
};

// No from value repeats, but several rows share a to value, so the mapping cannot be run
// backwards: FT_Err_Invalid_Pixel_Size and FT_Err_Invalid_PPem both become TT_Err_Invalid_PPem
// (0x00D). A row must not map to TT_Err_Ok, or a failure would reach callers as success.
const Translation kTranslations[] = {
    {FT_Err_Cannot_Open_Resource, TT_Err_Could_Not_Open_File},
    {FT_Err_Unknown_File_Format, TT_Err_Invalid_File_Format},
    {FT_Err_Invalid_File_Format, TT_Err_Invalid_File_Format},
    {FT_Err_Invalid_Version, TT_Err_Invalid_File_Format},
    {FT_Err_Lower_Module_Version, TT_Err_Invalid_Engine},
    {FT_Err_Invalid_Argument, TT_Err_Invalid_Argument},
    {FT_Err_Unimplemented_Feature, TT_Err_Extensions_Unsupported},
    {FT_Err_Invalid_Table, TT_Err_Invalid_File_Format},
    {FT_Err_Invalid_Offset, TT_Err_Invalid_File_Offset},
    {FT_Err_Array_Too_Large, TT_Err_Out_Of_Memory},
    {FT_Err_Missing_Module, TT_Err_Invalid_Engine},
    {FT_Err_Missing_Property, TT_Err_Invalid_Argument},
    {FT_Err_Invalid_Glyph_Index, TT_Err_Invalid_Glyph_Index},
    {FT_Err_Invalid_Character_Code, TT_Err_Invalid_Argument},
    {FT_Err_Invalid_Glyph_Format, TT_Err_Invalid_File_Format},
    {FT_Err_Cannot_Render_Glyph, TT_Err_Raster_Invalid_Value},
    {FT_Err_Invalid_Outline, TT_Err_Invalid_File_Format},
    {FT_Err_Invalid_Composite, TT_Err_Invalid_Composite},
    {FT_Err_Too_Many_Hints, TT_Err_Too_Many_Ins},
    {FT_Err_Invalid_Pixel_Size, TT_Err_Invalid_PPem},
    {FT_Err_Invalid_Handle, TT_Err_Invalid_Argument},
    {FT_Err_Invalid_Library_Handle, TT_Err_Invalid_Engine},
    {FT_Err_Invalid_Driver_Handle, TT_Err_Invalid_Engine},
    {FT_Err_Invalid_Face_Handle, TT_Err_Invalid_Face_Handle},
    {FT_Err_Invalid_Size_Handle, TT_Err_Invalid_Instance_Handle},
    {FT_Err_Invalid_Slot_Handle, TT_Err_Invalid_Glyph_Handle},
    {FT_Err_Invalid_CharMap_Handle, TT_Err_Invalid_CharMap_Handle},
    {FT_Err_Invalid_Cache_Handle, TT_Err_Invalid_Cache_List},
    {FT_Err_Invalid_Stream_Handle, TT_Err_Invalid_File_Read},
    {FT_Err_Too_Many_Drivers, TT_Err_Too_Many_Extensions},
    {FT_Err_Too_Many_Extensions, TT_Err_Too_Many_Extensions},
    {FT_Err_Out_Of_Memory, TT_Err_Out_Of_Memory},
    {FT_Err_Unlisted_Object, TT_Err_Unlisted_Object},
    {FT_Err_Cannot_Open_Stream, TT_Err_Could_Not_Open_File},
    {FT_Err_Invalid_Stream_Seek, TT_Err_Invalid_File_Offset},
    {FT_Err_Invalid_Stream_Skip, TT_Err_Invalid_File_Offset},
    {FT_Err_Invalid_Stream_Read, TT_Err_Invalid_File_Read},
    {FT_Err_Invalid_Stream_Operation, TT_Err_Invalid_File_Read},
    {FT_Err_Invalid_Frame_Operation, TT_Err_Invalid_Frame_Access},
    {FT_Err_Nested_Frame_Access, TT_Err_Nested_Frame_Access},
    {FT_Err_Invalid_Frame_Read, TT_Err_Invalid_Frame_Access},
    {FT_Err_Raster_Uninitialized, TT_Err_Raster_Not_Initialized},
    {FT_Err_Raster_Corrupted, TT_Err_Raster_Invalid_Value},
    {FT_Err_Raster_Overflow, TT_Err_Raster_Pool_Overflow},
    {FT_Err_Raster_Negative_Height, TT_Err_Raster_Negative_Height},
    {FT_Err_Too_Many_Caches, TT_Err_Out_Of_Memory},
    {FT_Err_Invalid_Opcode, TT_Err_Invalid_Opcode},
    {FT_Err_Too_Few_Arguments, TT_Err_Too_Few_Arguments},
    {FT_Err_Stack_Overflow, TT_Err_Stack_Overflow},
    {FT_Err_Code_Overflow, TT_Err_Code_Overflow},
    {FT_Err_Bad_Argument, TT_Err_Bad_Argument},
    {FT_Err_Divide_By_Zero, TT_Err_Divide_By_Zero},
    {FT_Err_Invalid_Reference, TT_Err_Invalid_Reference},
    {FT_Err_Debug_OpCode, TT_Err_Debug_OpCode},
    {FT_Err_ENDF_In_Exec_Stream, TT_Err_ENDF_In_Exec_Stream},
    {FT_Err_Nested_DEFS, TT_Err_Nested_DEFS},
    {FT_Err_Invalid_CodeRange, TT_Err_Invalid_CodeRange},
    {FT_Err_Execution_Too_Long, TT_Err_Execution_Too_Long},
    {FT_Err_Too_Many_Function_Defs, TT_Err_Storage_Overflow},
    {FT_Err_Too_Many_Instruction_Defs, TT_Err_Storage_Overflow},
    {FT_Err_Table_Missing, TT_Err_Table_Missing},
    {FT_Err_Horiz_Header_Missing, TT_Err_Horiz_Header_Missing},
    {FT_Err_Locations_Missing, TT_Err_Locations_Missing},
    {FT_Err_Name_Table_Missing, TT_Err_Name_Table_Missing},
    {FT_Err_CMap_Table_Missing, TT_Err_CMap_Table_Missing},
    {FT_Err_Hmtx_Table_Missing, TT_Err_Hmtx_Table_Missing},
    {FT_Err_Post_Table_Missing, TT_Err_Post_Table_Missing},
    {FT_Err_Invalid_Horiz_Metrics, TT_Err_Invalid_Horiz_Metrics},
    {FT_Err_Invalid_CharMap_Format, TT_Err_Invalid_CharMap_Format},
    {FT_Err_Invalid_PPem, TT_Err_Invalid_PPem},
    {FT_Err_Invalid_Vert_Metrics, TT_Err_Invalid_Vert_Metrics},
    {FT_Err_Could_Not_Find_Context, TT_Err_Could_Not_Find_Context},
    {FT_Err_DEF_In_Glyf_Bytecode, TT_Err_Invalid_Opcode},
};

} // namespace

// For example, FT_Err_Cannot_Open_Resource, 0x01 in FreeType 2, matches the first row and comes
// back as 0x008. Passed on untranslated, it would read as the 1.x code for an invalid face handle,
// 0x001.
TT_Error TranslateFreeType2Error(int error)
{
    if (error == FT_Err_Ok)
        return TT_Err_Ok;
    // FreeType 2 can be built to put the reporting module's number in the bits above the low byte.
    // FT_ERROR_BASE keeps the low byte, so 0x1408 and 0x08 find the same row.
    const int base = FT_ERROR_BASE(error);
    // Since no from value repeats, the order of the rows does not affect the result.
    for (const Translation& t : kTranslations)
        if (t.from == base)
            return t.to;
    // The rest are faults of font data (tables, bitmaps, other formats).
    return TT_Err_Invalid_File_Format;
}
