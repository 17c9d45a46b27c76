/*
 * Copies a few fields of a face's head, hhea and OS/2 tables into a plain struct that can be used
 * without FreeType's headers.
 */
#include "freetype1/sfnt_tables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

SfntTableValues ReadSfntTables(FT_FaceRec_* face)
{
    SfntTableValues values;
    // A null pointer means the face has no such table: the flag stays false and the fields stay
    // zero, so a zero is font data only when its flag is set.
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
        values.hasHeader = true;
        values.unitsPerEm = head->Units_Per_EM;
        values.lowestRecommendedPpem = head->Lowest_Rec_PPEM;
    }
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        values.hasHorizontalHeader = true;
        values.maxAdvanceWidth = hhea->advance_Width_Max;
    }
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        values.hasOs2 = true;
        values.os2Version = os2->version;
        values.strikeoutSize = os2->yStrikeoutSize;
        values.strikeoutPosition = os2->yStrikeoutPosition;
        values.typoAscender = os2->sTypoAscender;
        values.typoDescender = os2->sTypoDescender;
        values.typoLineGap = os2->sTypoLineGap;
    }
    return values;
}
