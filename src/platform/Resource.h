// Resource records: the menu and dialog templates the program ships as data.
// The data lives in src/resources/; the platform turns it into Qt menus and dialogs.
#pragma once
#include <cstdint>
#include <vector>

enum class TControlKind { Static, Edit, PushButton, DefPushButton, RadioButton, CheckBox, GroupBox };

// Window styles that the program and its templates use (Windows values, for recognisability).
constexpr uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_BORDER = 0x00800000,
                   WS_VSCROLL = 0x00200000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                   WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000, WS_POPUP = 0x80000000;
constexpr uint32_t SS_LEFT = 0x0, SS_RIGHT = 0x2, ES_AUTOHSCROLL = 0x80, DS_MODALFRAME = 0x80,
                   DS_SYSMODAL = 0x2;

struct TControlTemplate {
  int id;
  TControlKind kind;
  const char* text;
  int x, y, cx, cy;  // dialog units
  uint32_t style;
  int groupId = 0;   // radio buttons: the group box whose notifications they raise (0: none)
};

struct TDialogTemplate {
  int id;
  const char* caption;  // null: no caption bar
  int x, y, cx, cy;     // dialog units
  uint32_t style;
  const char* fontName;  // null: the system font
  int pointSize;
  std::vector<TControlTemplate> controls;
};

struct TMenuItem {
  const char* text;  // null: separator
  int id;            // 0 for a popup
  std::vector<TMenuItem> items;
  // Key sequences in portable text, alternatives separated by "; " ("Ctrl+Shift+Z; Ctrl+Y").
  // They work wherever the focus is inside the frame and are shown beside the item's text.
  const char* shortcut = nullptr;
};

struct TMenuTemplate {
  int id;
  std::vector<TMenuItem> items;
};

// Provided by the resources module.
const TDialogTemplate* FindDialogTemplate(int id);
const TMenuTemplate* FindMenuTemplate(int id);
