#ifndef KVR_PLATFORM_FREETYPE1_ERROR_TRANSLATION_H
#define KVR_PLATFORM_FREETYPE1_ERROR_TRANSLATION_H

#include "freetype1/freetype1.h"

// The 1.x code of a FreeType 2 error. The two numberings collide (2's 0x01
// is not 1.x's 0x01), so every code goes through here. 0 stays 0; every other
// error gives a non-zero code, the closest 1.x has.
TT_Error TranslateFreeType2Error(int error);

#endif
