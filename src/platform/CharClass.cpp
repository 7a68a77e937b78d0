#include "CharClass.h"

#include <QChar>

char32_t FoldCase(char32_t ch) {
  // Most song text is ASCII; the table lookup is for the rest.
  if (ch < 0x80) return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch;
  return QChar::toCaseFolded(ch);
}

bool IsWordCharacter(char32_t ch) {
  if (ch < 0x80) return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
  if (QChar::isLetterOrNumber(ch) || QChar::isMark(ch)) return true;
  return QChar::category(ch) == QChar::Punctuation_Connector;
}
