#ifndef KVR_PLATFORM_FREETYPE1_SFNT_TABLES_H
#define KVR_PLATFORM_FREETYPE1_SFNT_TABLES_H

// The table values that the 1.x face properties answer, read from FreeType
// 2's own table records. Those share the 1.x type names, so they are read in
// a file of their own.

struct FT_FaceRec_;

struct SfntTableValues {
    bool hasHeader = false;
    bool hasHorizontalHeader = false;
    bool hasOs2 = false;
    unsigned short unitsPerEm = 0;
    unsigned short lowestRecommendedPpem = 0;
    unsigned short maxAdvanceWidth = 0;
    unsigned short os2Version = 0;
    short strikeoutSize = 0;
    short strikeoutPosition = 0;
    short typoAscender = 0;
    short typoDescender = 0;
    short typoLineGap = 0;
};

SfntTableValues ReadSfntTables(FT_FaceRec_* face);

#endif
