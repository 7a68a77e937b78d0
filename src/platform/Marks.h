// The marks a string's edit shows for characters nobody could see: carriage return, line feed, tab,
// the zero byte and the other control characters, and spaces at either end of the string. Each mark
// takes the place of the one character it stands for, and both are one UTF-16 unit, so a caret
// position or a selection counts the same in the text shown and in the string's real characters.
// The string keeps its real characters; which shown characters are marks is known only from the
// real text, so a mark glyph the user types (a real "↵") stays that character.
#pragma once
#include <string>
#include <vector>

// The colours marks are drawn in wherever they show (0xRRGGBB): their own ink on a tint, so that
// none passes for a typed character.
constexpr unsigned kMarkInk = 0x006EAA, kMarkTint = 0xD8E6F4;

// The mark for a character that shows nothing of itself, or 0 for one that shows as itself.
char16_t MarkOf(char16_t c);

// The text an edit shows for the real characters `text`, with marked[i] true where shown[i] is a mark.
std::u16string ShowMarks(const std::u16string& text, std::vector<bool>* marked);

// A UTF-8 text with its control characters shown as marks, for messages that quote a string.
std::string WithMarks(const std::string& utf8);

// What the user did in an edit: wasShown[from, to) was replaced by nowShown[from, from + typed), all
// of them the user's own characters. Found from the text shown before and after, the caret and the
// selection before the change and the caret after it, so that of two marks alike the one the user
// deleted is the one that goes.
struct TShownChange {
  size_t from = 0, to = 0, typed = 0;
};
struct TCaretState {
  size_t caret = 0, selectionStart = 0, selectionLength = 0;
};
TShownChange FindShownChange(const std::u16string& wasShown, const std::u16string& nowShown, const TCaretState& was,
                             size_t caretNow);

// The real characters after the change: those kept from real, and the ones typed as typed.
std::u16string ApplyShownChange(const std::u16string& real, const std::u16string& nowShown, const TShownChange& change);
