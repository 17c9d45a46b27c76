/*
 * Pairs each key with a pointer to member, so that one loop can reach every listed flag of a text.
 */
#include "text_flags.h"

const TextFlag kTextFlags[3] = {
    {"OutlineVisible", &TextFields::outlineVisible},
    {"BackgroundVisible", &TextFields::backgroundVisible},
    {"InverseVideo", &TextFields::inverseVideo},
};
