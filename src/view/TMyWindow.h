// The main window: it owns the song document and shows it as rows, one per track, string and time
// signature, 30 pixels apart. The rows live in the document; the window makes controls only for the
// rows in sight and reuses them as it scrolls. Its member functions live with the subsystem that
// owns them: the view here, loading and saving in loadsave/, Insert and Delete in editing/.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Encodings.h"
#include "FileHandler.h"
#include "History.h"
#include "SongDocument.h"
#include "RowText.h"
#include "SongString.h"
#include "Window.h"

class TWelcome;
class TFindCommands;
class TKaraokeView;
class TTapRun;
class TPlayCommands;

constexpr int ROWHEIGHT = 30;   // pixels between rows, and one scroll unit
constexpr int CM_EDITUNDO = 320, CM_EDITREDO = 321;  // Edit > Undo, Edit > Redo

class TMyWindow;

// The edit that shows one string row. The string lives in the document; the edit shows its
// characters (a string too long to edit in place shows its beginning, read-only) and reports every
// change the user makes to the main window, which decides. Its Undo and Redo keys are the main
// window's, whose history holds the typing.
class TStrEdit : public TEdit {
public:
  TStrEdit(TMyWindow* parent, int id, int x, int y, int w, int h);
  // Shows a row's string; the user's changes are reported for the row the edit stands in.
  void ShowRow(const RowText& text);
  bool ShowsWhole() const { return whole_; }  // false: a long string's beginning, read-only

protected:
  void EvUpdate() override;

private:
  TMyWindow* window_;
  bool whole_ = true;
};

// A string longer than this (in bytes of its characters) is shown in its row only in part.
constexpr size_t kLongString = 4000;

// Text Encoding menu: Automatic, then one item per offered encoding in their order.
constexpr int CM_ENCODINGAUTO = 1200;
constexpr int CM_ENCODINGFIRST = 1201;

class TMyWindow : public TWindow, public TFileHandler {
public:
  explicit TMyWindow(TWindow* parent);
  ~TMyWindow() override;

  SongDocument doc;  // the song: every row, string and time signature
  THistory history;  // the steps of Edit > Undo and Edit > Redo; emptied when a song is loaded
  TGroupBox* trackGroup;  // the group of the track buttons
  std::unique_ptr<TFindCommands> finder;  // Edit > Find and Replace, and their bar; set by the shell
  std::unique_ptr<TKaraokeView> karaoke;  // Play > Karaoke View and its panel; set by the shell
  std::unique_ptr<TPlayCommands> player;  // the Play menu; set by the shell

  // --- the song's text encoding: one for all its strings (the document's songEncoding)
  int WritingEncoding() const { return savingEncoding_ >= 0 ? savingEncoding_ : doc.songEncoding; }
  void SetSongEncoding(int encoding, bool automatic);
  void UpdateEncodingMenu();
  // The first text row with a character the encoding cannot hold, or numRows.
  int FindUnencodable(int encoding, SongString::Unencodable* bad) const;
  // After a save in encoding: a song saved in UTF-8 is a UTF-8 song from then on, its strings the
  // bytes just written. Unconverted(): what the question before such a save says of the strings
  // that would keep their encoding (empty when there are none).
  void SongSavedIn(int encoding);
  std::string Unconverted() const;
  // Before a save: with a character the song's encoding cannot hold, asks whether to save in UTF-8
  // or go back to the string. False when nothing is to be written.
  bool ChooseSavingEncoding(int* encoding);

  // --- the view. The rows live in the document; controls exist only for the rows in sight and the
  // row whose control has the focus, and are reused as the view scrolls. Row r's controls stand
  // 30 (r - p) pixels below the first row's place, p being the scroll position in rows.
  void ShowSong(SongDocument song);  // the song replaces the document and is shown from its top
  void SetRowRange();  // vertical scroll range: up to the last row at the bottom of the window
  void LayoutRows();   // the controls of the rows in sight, each where its row stands
  int RowsInView() const;  // whole rows the window shows at once, at least 1
  int FindFocusedRow(TWindow* focus) const;  // numRows when no row is focused
  int RowOfControl(const TWindow* control) const;  // numRows when no row holds it
  // The controls of a row that is on screen (null when it has none): its position label, its type
  // label or track button, its string edit.
  TStatic* PositionLabelOf(int row) const;
  TControl* TypeControlOf(int row) const;
  TStrEdit* EditOf(int row) const;
  TRadioButton* TrackButtonOf(int row) const;
  // Puts a text row in at index n (the rows from n on move down one) and shows it.
  void PlaceTextRow(int n, MFRow row);
  MFRow RemoveRow(int n);  // takes row n out; the rows below it move up one
  void RowsRearranged(int from, int to);  // rows from..to-1 changed places (or times): shown again
  void RowChanged(int n);  // shows row n's string again as the document has it
  void ShowStringsAgain();  // every string on screen shown again as the document has it
  // Marks row r in colour, the one row so marked (-1: none), as playing marks the string being sung.
  // The mark goes with the row when rows above it come or go.
  void MarkRow(int r);
  int MarkedRow() const { return markedRow_; }
  // Gives the row's control the focus, as a user chooses a row (a track's button checked), and
  // scrolls it into view. A time-signature row takes no focus.
  void FocusRow(int row);
  void SetTrackCheck(int row, bool checked);  // a track row's button checked (the only one) or not
  // Scrolls by whole rows, as little as it takes, so that the row shows whole (or, in a window
  // lower than one row, starts at the top). Done whenever a row's control gets the focus.
  void ScrollRowIntoView(int row);
  int StrEditWidth() const;  // (client width - 200) * 0.85, never negative
  void CloseWelcome();
  // Edits a string too long for its row in the larger editor; the change is one step of typing.
  void EditLongString(int row);
  // The keys that move between rows; true when the key was one of them.
  bool MoveByKey(TWindow* from, int key, int modifiers);

  // --- window responses
  bool HoldFocusHWnd(TWindow* losing, TWindow* gaining) override;
  void EvChildFocused(TWindow* child) override;
  bool CanClose() override;
  void SetupWindow() override;
  bool EvCommand(int id) override;  // runs the command, then shows whether the song is saved
  bool RunCommand(int id);
  void EvDropFiles(const std::vector<std::string>& paths) override;
  void EvSize(int width, int height) override;
  void EvScrolled() override;
  void EvChildNotify(int id, int code) override;
  bool EvChildKey(TWindow* child, int key, int modifiers) override;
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
  void CmMoveTo();
  void CmNudge(int commandId);  // earlier or later by the grid step, alone or with the following strings
  void CmGridStep(int commandId);
  void UpdateGridMenu();  // the step chosen is checked in Edit > Grid Step

  // --- loading
  // Reads the song at path into the document and shows it; true when it was read and is now
  // the open song (fileName). A song that cannot be opened or read changes nothing.
  bool LoadSong(const std::string& path);
  std::string CaptionFor(const std::string& path) const;  // "Palimar: " and the path, fitted
  // Open's steps after the dialog, for every way of opening a song (the dialog, the recent songs,
  // a drop, the command line): load it, title the frame, list it first among the recent songs.
  // True when it is now the open song; otherwise the song on screen stays as it was.
  bool OpenSong(const std::string& path);
  void UpdateRecentMenu();  // File > Recent Songs shows the recent songs as they are now
  void SyncModifiedMark();  // the frame's mark of unsaved changes follows modified

  // --- saving: Save As's steps after the dialog; true when the new file was written
  bool SaveAs();
  // Save's steps: the song written over its own file; true when it was written.
  bool Save();
  std::string SongFolder() const;     // the folder of the song's file, as an absolute path
  bool SongFileWritable() const;      // File > Save could write the song's own file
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
  // The spinners' Measure/Beat/Click and its time, checked as Insert checks them: false after the
  // box that says what is wrong with it.
  bool CheckedSpinnerPosition(MBC* position, uint32_t* t);
  // A command that moves the string at row (numRows: none is chosen) may go on; false after the box
  // that says why not.
  bool MovableRowOrSay(int row);
  // A run of Play > Tap Timing going on, or null. Every command but those of the Play menu ends it,
  // and so does a song replacing this one.
  std::unique_ptr<TTapRun> tapRun;
  // The user changed the characters of row r's string to `shown`: one step of typing.
  void StringTyped(int r, const std::string& shown);
  // The unsaved mark and the Undo and Redo menu items follow the history.
  void HistoryChanged();

  void ErrorBox(const std::string& text);       // caption "MF Error", OK, no icon
  bool SongOpenOrSay();                         // a command's first check: false after "No file open"

private:
  // The controls showing one row.
  struct Shown {
    TStatic* position = nullptr;   // text and time-signature rows
    TStatic* type = nullptr;       // text and time-signature rows
    TStrEdit* edit = nullptr;      // text rows
    TRadioButton* button = nullptr;  // track rows
  };
  void Bind(int row, Shown& shown);  // fills the controls for the row, taking them from the spares
  void Place(int row, const Shown& shown);
  void Release(Shown& shown);        // hides the controls and keeps them as spares
  void ReleaseAllRows();
  void ShiftShownRows(int from, int delta);  // rows from `from` on have moved by delta
  void OrderTabStops();  // Tab from one shown row's control goes to the next one's
  void CheckTrack(int row);  // the track row's button is the only one checked (-1: none is)
  const Shown* ShownAt(int row) const;
  void MarkControls(const Shown& shown);  // the controls of the row being sung coloured as it

  std::map<int, Shown> shown_;  // row index -> its controls
  std::vector<TStatic*> spareLabels_;
  std::vector<TStrEdit*> spareEdits_;
  std::vector<TRadioButton*> spareButtons_;
  int checkedTrack_ = -1;    // the row whose track button is checked, or -1
  int markedRow_ = -1;       // MarkRow's row, or -1
  std::vector<TWindow*> markedControls_;  // the controls now in the mark's colour
  bool layingOut_ = false;
  int savingEncoding_ = -1;  // while a save writes: the encoding chosen for it
  friend class SavingEncoding;
};

extern TMyWindow* MyMainWindow;
extern int nextEditId;  // string edits take ids 100 + nextEditId; never reset, so never reused
