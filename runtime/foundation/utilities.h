#ifndef KVR_UTILITIES_H
#define KVR_UTILITIES_H

#include <cstdio>
#include <string>

// Text and file helpers of the attribute format, the font list and the
// texture loaders.

// Copies in to out with newline, backslash, tab and blank escaped as \n, \\,
// \t and \s; writes at most max - 1 characters and a terminator, and stops
// before a pair that does not fit whole, so that the result never ends in
// half an escape. Answers the number of characters written before the
// terminator.
int EscapeResourceString(char* out, const char* in, int max);
// EscapeResourceString with carriage returns escaped as \r too: the form
// in which a value keeps every character through an attribute line.
int EscapeResourceValue(char* out, const char* in, int max);
// The same with the escapes of a quoted source string: \", \n, \r and \\,
// \? for a question mark after another, so that no trigraph forms, and
// every byte from 0x80 up in octal (\ooo), so that the source is plain
// ASCII; a byte takes at most four characters.
int EscapeCString(char* out, const char* in, int max);
// Undoes EscapeResourceValue into out (at most max - 1 characters and a
// terminator); a backslash before any other character stays as it is.
// Answers the number of characters written.
int UnescapeResourceValue(char* out, const char* in, int max);
// Turns every slash among the first n characters of s into a backslash.
void ToBackslashes(char* s, int n);
// The path as a directory path: empty for an empty path, else ending in '/'.
std::string MakeDirectoryPath(const char* path);
// Opens path with fopen; on failure reports "Unable to open file(%s)" and
// answers false with *out null.
bool OpenFile(const char* path, const char* mode, FILE** out);
// Whether s holds a line feed or a carriage return.
bool HoldsLineBreak(const char* s);
// "TRUE" in any case, or exactly "1".
bool ParseBool(const char* s);
// The lower-cased extension: the last of the dot-separated pieces when there
// are at least two (runs of dots are one separator; leading and trailing dots
// make no piece); empty when there is none.
std::string FileExtension(const char* path);

#endif
