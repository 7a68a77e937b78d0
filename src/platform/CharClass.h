// What searching asks of a character: its case-folded form and whether it belongs to a word. The
// window system knows the Unicode tables; callers see only code points.
#pragma once

// The character with case differences folded away (one code point for one: "Straße" does not match
// "STRASSE").
char32_t FoldCase(char32_t ch);
// A letter, a digit or a mark or connector inside a word: whole-word matches end where these do.
bool IsWordCharacter(char32_t ch);
