#ifndef KVR_TEXT_CHARACTERS_H
#define KVR_TEXT_CHARACTERS_H

// The character classes of text layout and editing, in the C locale: bytes
// from 0x80 up are no letters.

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What word moves take as part of a word.
inline bool IsWordCharacter(char c)
{
    return IsLetter(c) || c == '\'';
}

#endif
