#ifndef KVR_SOURCE_EMISSION_H
#define KVR_SOURCE_EMISSION_H

#include "vertex.h"

#include <string>

class DisplayObject;

// Helpers of the initialisation source that display objects emit.

// Whether name can name an object in emitted source: a C++ identifier that
// is not a keyword, not reserved to the implementation, and none of the names
// the emitted code itself uses: the macros and enumerators of the runtime's
// headers, the classes the code names, the locals of the generated creation
// code, the operations of the classes the declarations go into, and the
// class names of static groups (any name ending in "_static").
bool IsSourceName(const char* name);
// IsSourceName for a static group, whose class is named after it.
bool IsStaticGroupSourceName(const char* name);
// IsSourceName and IsStaticGroupSourceName, reporting a name that fails:
// the object's source is then left out.
bool CheckSourceName(const char* name);
bool CheckStaticGroupSourceName(const char* name);
// Whether obj's source is emitted: its name passes IsSourceName (a static
// group's IsStaticGroupSourceName), and no object before it in its tree,
// depth first from the topmost group that holds it, bears that name, which
// emitted source would declare twice.
bool IsObjectSourceName(const DisplayObject& obj);
// IsObjectSourceName, reporting a name that fails.
bool CheckObjectSourceName(const DisplayObject& obj);

// A real as emitted source writes it: with format (which carries the "f"
// suffix where the code wants one) when it is finite, else as the compiler's
// infinity or NaN, so that the code compiles and recreates the value.
std::string SourceReal(const char* format, float value);
// A point's three reals so, joined by commas.
std::string SourceReals(const char* format, const Vertex& v);

#endif
