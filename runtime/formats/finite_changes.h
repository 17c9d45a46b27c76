#ifndef KVR_FINITE_CHANGES_H
#define KVR_FINITE_CHANGES_H

#include "vertex.h"

class DisplayObject;

// Whether a line of the attribute text that moves or scales a whole subtree
// keeps every coordinate of it a finite float: finite values can add up to
// infinity, which a save would write and its reader refuse.

// object's location becoming to moves every object below it by the change:
// whether their locations stay finite. Always true for an object with nothing
// below it.
bool MoveStaysFinite(DisplayObject& object, const Vertex& to);
// object and every object below it scaled in x and y by sx and sy about
// centre. The check keeps every point that the scaling moves within an eighth
// of the float range, before and after: the scaling adds and subtracts such
// points and their locations on its way.
bool ScaleStaysFinite(DisplayObject& object, const Vertex& centre, float sx, float sy);

#endif
