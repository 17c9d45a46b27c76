#ifndef KVR_SOURCE_EMISSION_H
#define KVR_SOURCE_EMISSION_H

// Helpers of the initialisation source that display objects emit.

// Whether name is a C++ identifier that emitted code may use for a
// variable: not a keyword, nor one of the macros that the code itself uses
// (NULL, TRUE, FALSE).
bool IsSourceName(const char* name);
// IsSourceName, reporting a name that fails it: the object's source is
// then left out.
bool CheckSourceName(const char* name);

#endif
