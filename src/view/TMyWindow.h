// The main window: it owns the song document and shows it as rows of controls, one row per track,
// string and time signature, 30 pixels apart. Its member functions live with the subsystem that
// owns them: layout here, loading and saving in loadsave/, Insert and Delete in editing/.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Encodings.h"
#include "FileHandler.h"
#include "History.h"
#include "SongDocument.h"
#include "SongString.h"
#include "Window.h"

class TWelcome;

constexpr int ROWHEIGHT = 30;   // pixels between rows, and one scroll unit
constexpr int CM_EDITUNDO = 320, CM_EDITREDO = 321;  // Edit > Undo, Edit > Redo

class TMyWindow;

// The edit of one string. It holds the string's bytes as read and shows their characters in the
// song's encoding; it reports every change the user makes to the main window, with the state before
// the change. Its Undo and Redo keys are the main window's, whose history holds the typing.
class TStrEdit : public TEdit {
public:
  TStrEdit(TMyWindow* parent, int id, const std::string& bytes, int x, int y, int w, int h);
  // The string's bytes: set as read; given back as saving writes them, in the window's writing
  // encoding, with the original bytes of everything the user left alone.
  void SetWindowText(const std::string& bytes) override;
  std::string GetWindowText() const override;
  const SongString& Song() const { return song_; }
  // The bytes read in another encoding; a string the user has changed keeps its characters.
  void Redecode(int encoding);
  bool BytesIn(int encoding, std::string* out, SongString::Unencodable* bad) const;

  // Everything Undo puts back of a string: the bytes it was read with, and the characters shown
  // with whether the user had changed them (changed characters are kept as characters, so that one
  // the song's encoding cannot hold is never lost).
  struct TState {
    std::string bytes;
    int encoding = 0;  // the one the bytes were read in
    std::string shown;
    bool edited = false;
  };
  TState State() const { return {song_.Bytes(), song_.Encoding(), GetShownText(), IsEdited()}; }
  void Restore(const TState& state);

protected:
  void EvUpdate() override;

private:
  TMyWindow* window_;
  SongString song_;
  TState reported_;  // as of the last change reported
};

// Text Encoding menu: Automatic, then one item per offered encoding in their order.
constexpr int CM_ENCODINGAUTO = 1200;
constexpr int CM_ENCODINGFIRST = 1201;

class TMyWindow : public TWindow, public TFileHandler {
public:
  // One track button to make when the song has been read.
  struct RB {
    std::string name;  // "Track %i"
    int16_t row;       // index of the track row in MFText
    int16_t x;         // always 10
  };

  explicit TMyWindow(TWindow* parent);
  ~TMyWindow() override;

  SongDocument doc;
  THistory history;  // the steps of Edit > Undo and Edit > Redo; emptied when a song is loaded
  std::vector<std::unique_ptr<RB>> RBList;
  TGroupBox* trackGroup;

  // What the row table could not hold when the song was read, so that saving copies it unchanged:
  // from the text event numbered overflowText (0-based, in its track) of track chunk overflowTrack
  // on, and every track chunk after it. overflowTrack is -1 when everything fitted.
  int overflowTrack = -1;
  int32_t overflowText = 0;

  // --- the song's text encoding: one for all its strings, found when it is read
  int songEncoding = ENC_UTF8;      // the strings' bytes are read in it and changed strings written in it
  int detectedEncoding = ENC_UTF8;  // what reading the song found
  bool automaticEncoding = true;    // songEncoding is the one found, not one the user chose
  int WritingEncoding() const { return savingEncoding_ >= 0 ? savingEncoding_ : songEncoding; }
  void FindSongEncoding();          // after reading: judges all strings together and shows them so
  void SetSongEncoding(int encoding, bool automatic);
  void UpdateEncodingMenu();
  // The first text row with a character the encoding cannot hold, or numRows.
  int FindUnencodable(int encoding, SongString::Unencodable* bad) const;
  // Before a save: with a character the song's encoding cannot hold, asks whether to save in UTF-8
  // or go back to the string. False when nothing is to be written.
  bool ChooseSavingEncoding(int* encoding);

  // --- rows and layout
  TStatic* MakeLabel(const std::string& text, int row, int x);  // made, not shown
  TStrEdit* MakeStrEdit(const std::string& text, int row);       // made, not shown
  void AddTrackRecord(const std::string& name, int row, int x);
  void MakeTrackButtons();
  void SetRowRange();  // vertical scroll range: numRows + 1 rows
  int FindFocusedRow(TWindow* focus) const;  // numRows when no row is focused
  void MoveRowControls(int row, int dy);
  // Makes a text row at index n, moving the rows from n on down one row: its fields from `fields`
  // (control pointers aside), its labels showing position and the type's name, its edit holding text.
  TStrEdit* PlaceTextRow(int n, const MFRow& fields, const std::string& position, const std::string& text);
  void RemoveRow(int n);  // destroys row n's controls and moves the rows below it up one row
  // Gives the row's control the focus, as a user chooses a row (a track's button checked), and
  // scrolls it into view. A time-signature row takes no focus.
  void FocusRow(int row);
  void ClearRows();
  // Scrolls by whole rows, as little as it takes, so that the row shows whole (or, in a window
  // lower than one row, starts at the top). Done whenever a row's control gets the focus.
  void ScrollRowIntoView(int row);
  int RowOfControl(const TWindow* control) const;  // numRows when no row holds it
  // Tab and Shift+Tab follow the rows: each row's string edit or track button, top to bottom.
  void OrderTabStops();
  int StrEditWidth() const;  // (client width - 200) * 0.85, never negative
  void CloseWelcome();

  // --- window responses
  bool HoldFocusHWnd(TWindow* losing, TWindow* gaining) override;
  void EvChildFocused(TWindow* child) override;
  bool CanClose() override;
  void SetupWindow() override;
  bool EvCommand(int id) override;  // runs the command, then shows whether the song is saved
  bool RunCommand(int id);
  void EvDropFiles(const std::vector<std::string>& paths) override;
  void EvSize(int width, int height) override;
  TCtlColor EvCtlColor(TWindow* child, int kind) override;

  // --- commands (menu 1001)
  void CmFileOpen();
  void CmFileSave();
  void CmFileSaveAs();
  void CmInfo();
  void CmExit();
  void CmInsert(int commandId);
  void CmInsertOther();
  void CmDelete();
  void CmHelp();
  void CmAbout();
  void CmUndo();
  void CmRedo();
  void CmFileOpenRecent(int index);  // 0 is the most recent song
  void CmTextEncoding(int commandId);

  // --- loading
  // Reads the song at path into the document and the rows; true when it was read and is now
  // the open song (fileName). A song that cannot be opened or read changes nothing.
  bool LoadSong(const std::string& path);
  std::string CaptionFor(const std::string& path) const;  // "Palimar: " and the path, fitted
  // Open's steps after the dialog, for every way of opening a song (the dialog, the recent songs,
  // a drop, the command line): load it, title the frame, list it first among the recent songs.
  // True when it is now the open song; otherwise the song on screen stays as it was.
  bool OpenSong(const std::string& path);
  void UpdateRecentMenu();  // File > Recent Songs shows the recent songs as they are now
  void SyncModifiedMark();  // the frame's mark of unsaved changes follows modified
  void StoreHeader(int16_t format, int16_t ntrks, int16_t division);
  void AddTrackRow();
  void AddTextRow(int type, int32_t length, const unsigned char* bytes);
  void AddTimeSignature(int nn, int dd, uint32_t t);
  void EndTrack();

  // --- saving: Save As's steps after the dialog; true when the new file was written
  bool SaveAs();
  // Save's steps: the song written over its own file; true when it was written.
  bool Save();
  // What the song's file was like when it was last read or written, to tell whether another program
  // has replaced it since; known is false until then.
  struct FileStamp {
    bool known = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::string& path);  // known is false when there is no such file
  FileStamp songFileStamp;
  // Asks the exit prompt's question under the caption; false when the user cancelled or a save
  // chosen from it failed.
  bool AskToSave(const std::string& caption);

  // --- editing
  int FindInsertRow(int startIndex, uint32_t t) const;
  MBC ReadMBC() const;
  // The user changed a string's text (before: the string until then): one step of typing.
  void StringTyped(TStrEdit* edit, const TStrEdit::TState& before);
  // The unsaved mark and the Undo and Redo menu items follow the history.
  void HistoryChanged();

  void ErrorBox(const std::string& text);       // caption "MF Error", OK, no icon
  bool SongOpenOrSay();                         // a command's first check: false after "No file open"
  void TooManyMessages();                       // the full-table warning

private:
  // A row the full table cannot take while loading; textInTrack is the text event's number in
  // its track (0 for a track chunk, -1 for a time signature).
  void TableFull(int32_t textInTrack);
  bool tooManyShown_ = false;  // "Too many messages" is shown once per load
  int savingEncoding_ = -1;    // while a save writes: the encoding chosen for it
  friend class SavingEncoding;
  friend class TMyWindowLoader;
};

extern TMyWindow* MyMainWindow;
extern int nextEditId;  // string edits take ids 100 + nextEditId; never reset, so never reused
