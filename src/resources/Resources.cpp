// The program's menu and dialog templates, as data. Dialog coordinates are dialog units.
#include "Resource.h"

namespace {

// Shortcuts keep clear of the keys a string edit uses for text (Ctrl+Z/Y, Ctrl+Delete and so on).
const TMenuTemplate kMenu1001 = {
    1001,
    {
        {"&File", 0,
         {{"&Open...", 24332, {}, "Ctrl+O"},
          {"&Recent Songs", 0,
           {{"1", 24351, {}},
            {"2", 24352, {}},
            {"3", 24353, {}},
            {"4", 24354, {}},
            {"5", 24355, {}},
            {"6", 24356, {}},
            {"7", 24357, {}},
            {"8", 24358, {}},
            {"No recent songs", 24359, {}}}},
          {"Sa&ve", 24333, {}, "Ctrl+S"},
          {"&SaveAs...", 24334, {}, "Ctrl+Shift+S"},
          {nullptr, 0, {}},
          {"Info", 223, {}, "Ctrl+I"},
          {nullptr, 0, {}},
          {"Exit", 1, {}, "Ctrl+Q"}}},
        {"&Edit", 0,
         {{"&Insert", 0,
           {{"&Text", 101, {}, "Ctrl+1"},
            {"&Copyright", 102, {}, "Ctrl+2"},
            {"&Seq/Track Name", 103, {}, "Ctrl+3"},
            {"&Instrument", 104, {}, "Ctrl+4"},
            {"&Lyric", 105, {}, "Ctrl+5"},
            {"&Marker", 106, {}, "Ctrl+6"},
            {"Cue &Point", 107, {}, "Ctrl+7"},
            {"&Other...", 108, {}, "Ctrl+8"}}},
          {"&Delete", 300, {}, "Ctrl+Shift+Delete"},
          // The song's history: the main window names the step in the text and disables an item
          // with nothing to take back or do again.
          {nullptr, 0, {}},
          {"&Undo", 320, {}, "Ctrl+Z"},
          {"&Redo", 321, {}, "Ctrl+Shift+Z; Ctrl+Y"},
          // Moving the chosen string in time. Alt with the arrows types nothing into a string; Ctrl+M
          // is the key into the control bar's Measure field, whose position Move To takes.
          {nullptr, 0, {}},
          {"&Move To", 330, {}, "Ctrl+T"},
          {"Nudge E&arlier", 331, {}, "Alt+Left"},
          {"Nudge &Later", 332, {}, "Alt+Right"},
          {"Nudge Earlier &with Following", 333, {}, "Alt+Shift+Left"},
          {"Nudge Later with F&ollowing", 334, {}, "Alt+Shift+Right"},
          {"&Grid Step", 0,
           {{"&Whole Note", 340, {}},
            {"&Half Note", 341, {}},
            {"&Quarter Note", 342, {}},
            {"&8th Note", 343, {}},
            {"&16th Note", 344, {}},
            {"&32nd Note", 345, {}},
            {"1 &Click", 346, {}}}},
          // The find bar along the bottom of the window; F3 goes on from anywhere in the window.
          {nullptr, 0, {}},
          {"&Find", 310, {}, "Ctrl+F"},
          {"Re&place", 311, {}, "Ctrl+H"},
          {"Find &Next", 312, {}, "F3"},
          {"Find Pre&vious", 313, {}, "Shift+F3"},
          {nullptr, 0, {}},
          // Grouped by script, so that the list stays short; the ids follow the program's list
          // of encodings (1201 + its index).
          {"Text &Encoding", 0,
           {{"&Automatic", 1200, {}},
            {nullptr, 0, {}},
            {"&UTF-8", 1201, {}},
            {"&Western (Windows-1252)", 1202, {}},
            {"Central Europea&n", 0,
             {{"Central European (Windows-125&0)", 1209, {}}, {"Central European (&ISO-8859-2)", 1213, {}}}},
            {"C&yrillic", 0,
             {{"C&yrillic (Windows-1251)", 1208, {}},
              {"Russian (&KOI8-R)", 1211, {}},
              {"Ukrainian (KOI8-&U)", 1212, {}}}},
            {"&Greek", 0, {{"&Greek (ISO-8859-7)", 1210, {}}, {"Greek (&Windows-1253)", 1214, {}}}},
            {"Tu&rkish (Windows-1254)", 1215, {}},
            {"Ba&ltic (Windows-1257)", 1218, {}},
            {"&Vietnamese (Windows-1258)", 1219, {}},
            {"&Hebrew", 0, {{"Hebrew (&Windows-1255)", 1216, {}}, {"Hebrew (&ISO-8859-8)", 1220, {}}}},
            {"Ara&bic (Windows-1256)", 1217, {}},
            {"Tha&i (TIS-620, Windows-874)", 1221, {}},
            {nullptr, 0, {}},
            {"&Japanese (Shift_JIS)", 1203, {}},
            {"Japanese (&EUC-JP)", 1204, {}},
            {"&Chinese Simplified (GB18030)", 1205, {}},
            {"Chinese &Traditional (Big5)", 1206, {}},
            {"&Korean (EUC-KR)", 1207, {}}}}}},
        // Function keys: none of them types into a string. 410 to 419: the karaoke view and tap timing.
        {"&Play", 0,
         {{"&Play/Pause", 400, {}, "F5"},
          {"Play from &Chosen Row", 401, {}, "Shift+F5"},
          {"&Stop", 402, {}, "F6"},
          {nullptr, 0, {}},
          // The karaoke view's panel, shown or hidden; its check mark says which.
          {"&Karaoke View", 410, {}, "F7"},
          // Pressed again while the run goes on: the tap. Escape ends the run.
          {"&Tap Timing", 411, {}, "F8"},
          {nullptr, 0, {}},
          {"Spee&d", 0, {{"&100 %", 420, {}}, {"&75 %", 421, {}}, {"&50 %", 422, {}}}},
          {"Sound&Font...", 403, {}}}},
        {"&Help", 0, {{"How to &use Palimar", 501, {}, "F1"}, {"&About...", 502, {}}}},
    }};

constexpr uint32_t kRadio = WS_CHILD | WS_VISIBLE;  // no tab stop, no group start
constexpr uint32_t kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Other Types: choose a text event type 8 to 15.
const TDialogTemplate kDialog203 = {
    203, "Other Types", 18, 21, 215, 49, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    nullptr, 0,
    {
        {3001, TControlKind::GroupBox, "", 11, 0, 193, 20, WS_CHILD | WS_VISIBLE},
        {112, TControlKind::RadioButton, "8", 16, 6, 20, 10, kRadio, 3001},
        {113, TControlKind::RadioButton, "9", 39, 6, 20, 10, kRadio, 3001},
        {114, TControlKind::RadioButton, "10", 62, 6, 20, 10, kRadio, 3001},
        {115, TControlKind::RadioButton, "11", 85, 6, 20, 10, kRadio, 3001},
        {116, TControlKind::RadioButton, "12", 108, 6, 20, 10, kRadio, 3001},
        {117, TControlKind::RadioButton, "13", 131, 6, 20, 10, kRadio, 3001},
        {118, TControlKind::RadioButton, "14", 154, 6, 20, 10, kRadio, 3001},
        {119, TControlKind::RadioButton, "15", 177, 6, 20, 10, kRadio, 3001},
        {1, TControlKind::PushButton, "OK", 47, 30, 43, 15, kButton},
        {2, TControlKind::PushButton, "Cancel", 125, 30, 42, 15, kButton},
    }};

// About: the title picture over an OK button, in a dialog with a caption like any other.
const TDialogTemplate kDialog1003 = {
    1003, "About Palimar", 21, 35, 194, 119,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SYSMODAL, "MS Sans Serif", 8,
    {
        {1, TControlKind::DefPushButton, "OK", 72, 96, 50, 14, kButton},
    }};

// File Information: the open song's name and header values.
const TDialogTemplate kDialog1010 = {
    1010, "File Information", 125, 90, 134, 109,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "MS Sans Serif", 8,
    {
        {-1, TControlKind::Static, "File:", 9, 7, 50, 10, WS_CHILD | WS_VISIBLE | SS_RIGHT},
        {222, TControlKind::Static, "", 67, 7, 57, 10, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {-1, TControlKind::Static, "Format:", 9, 22, 50, 10, WS_CHILD | WS_VISIBLE | SS_RIGHT},
        {333, TControlKind::Static, "", 67, 22, 57, 10, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {-1, TControlKind::Static, "Clicks/quarter:", 9, 37, 50, 10, WS_CHILD | WS_VISIBLE | SS_RIGHT},
        {555, TControlKind::Static, "", 67, 37, 57, 10, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {-1, TControlKind::Static, "Tracks:", 9, 52, 50, 10, WS_CHILD | WS_VISIBLE | SS_RIGHT},
        {444, TControlKind::Static, "", 67, 52, 57, 10, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {-1, TControlKind::Static, "Measures:", 9, 67, 50, 10, WS_CHILD | WS_VISIBLE | SS_RIGHT},
        {666, TControlKind::Static, "", 67, 67, 57, 10, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {1, TControlKind::DefPushButton, "OK", 42, 87, 50, 14, kButton},
    }};

}  // namespace

const TDialogTemplate* FindDialogTemplate(int id) {
  for (const TDialogTemplate* t : {&kDialog203, &kDialog1003, &kDialog1010})
    if (t->id == id) return t;
  return nullptr;
}

const TMenuTemplate* FindMenuTemplate(int id) { return id == kMenu1001.id ? &kMenu1001 : nullptr; }
