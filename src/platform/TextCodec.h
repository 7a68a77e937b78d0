// How the bytes of a song's text event are shown in an edit and written back.
// Bytes that are valid UTF-8 with at least one multi-byte character are shown as UTF-8; all others
// as Windows-1252, whose five undefined bytes show as the C1 control of the same value, so every
// byte 0x01-0xFF has a character and comes back unchanged. A zero byte shows as a space.
#pragma once
#include <QString>
#include <string>

bool IsMultibyteUtf8(const std::string& bytes);
QString DecodeSongText(const std::string& bytes, bool* asUtf8);
// Text the user changed: UTF-8 when the string was UTF-8; else Windows-1252 when every character
// has a byte there; else UTF-8.
std::string EncodeSongText(const QString& text, bool wasUtf8);
