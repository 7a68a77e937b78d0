// The Open and Save dialogs with the program's filter list, titles and starting folder. The main
// window derives from it and runs the dialogs on itself; the chosen path is kept until the next one.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TFileHandler {
public:
  using FilterList = std::vector<std::pair<std::string, std::string>>;  // description, pattern

  TFileHandler();
  virtual ~TFileHandler() = default;

  // Nonzero when a file was chosen; its path is then GetFileName().
  virtual int16_t OpenDialog(const std::string& initialName);
  virtual int16_t SaveDialog(const std::string& initialName);
  virtual void SetFilter(const FilterList& filters);
  virtual void SetInitialDir(const std::string& folder);
  virtual std::string GetFileName();  // the path as chosen: this file system is case-sensitive

  // Asked about the path chosen in the Save dialog before the dialog closes (and before it asks
  // to replace a file); false keeps the dialog open. Empty: any path.
  std::function<bool(const std::string&)> saveCheck;

  int nFilterIndex = 1;  // 1-based; the dialogs write the user's choice back
  const std::string& InitialDir() const { return initialDir_; }
  const FilterList& Filter() const { return filter_; }

private:
  FilterList filter_;
  std::string initialDir_;
  std::string file_;
};
