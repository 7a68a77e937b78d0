/*
 * Keeps the program's settings either in an INI file or, for runs that must leave no trace, in a
 * map in memory. Every read or write opens the file afresh, so what is read is what is on disk at
 * that moment. Built on that store are the recent-songs list, kept newest first with no duplicates
 * and no empties, and the saved geometry of named windows. UseSettingsFolder or
 * UseSettingsInMemory picks the store, and each clears the map and the one-time warning.
 */
#include "Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "Window.h"

namespace {

QString g_file;         // empty: values live in g_memory
QVariantMap g_memory;
bool g_warned = false;  // a settings file that cannot be written is reported once a run

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToUtf8(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QVariant Read(const QString& key) {
  // In memory, a key never written reads as an invalid QVariant, which converts to an empty string
  // or list.
  if (g_file.isEmpty()) return g_memory.value(key);
  QSettings s(g_file, QSettings::IniFormat);
  return s.value(key);
}

void Write(const QString& key, const QVariant& value) {
  if (g_file.isEmpty()) {
    g_memory.insert(key, value);
    return;
  }
  QSettings s(g_file, QSettings::IniFormat);
  s.setValue(key, value);
  // Written at once, so the status reflects this write and another run reading the file sees it.
  s.sync();
  // Losing a recent song is no reason to stop anyone's work, but it is not kept silently either.
  if (s.status() != QSettings::NoError && !g_warned) {
    g_warned = true;
    std::fprintf(stderr, "palimar: cannot write the settings file %s\n", qPrintable(g_file));
  }
}

}  // namespace

void UseSettingsFolder(const std::string& folder) {
  // For example, an empty folder gives GenericConfigLocation/palimar/palimar.conf.
  QString dir = folder.empty()
                    ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/palimar"
                    : FromUtf8(folder);
  g_file = QDir(dir).filePath("palimar.conf");
  g_memory.clear();
  g_warned = false;
}

void UseSettingsInMemory() {
  g_file.clear();
  g_memory.clear();
  g_warned = false;
}

// Empty while the settings live in memory.
std::string SettingsFile() { return ToUtf8(g_file); }

std::vector<std::string> ReadSettingList(const std::string& key) {
  std::vector<std::string> out;
  for (const QString& s : Read(FromUtf8(key)).toStringList()) out.push_back(ToUtf8(s));
  return out;
}

void WriteSettingList(const std::string& key, const std::vector<std::string>& values) {
  QStringList list;
  for (const std::string& v : values) list << FromUtf8(v);
  Write(FromUtf8(key), list);
}

std::string ReadSettingString(const std::string& key) { return ToUtf8(Read(FromUtf8(key)).toString()); }

void WriteSettingString(const std::string& key, const std::string& value) { Write(FromUtf8(key), FromUtf8(value)); }

// ---------------------------------------------------------------- recent songs

namespace {
constexpr const char* kRecentKey = "RecentSongs/songs";

// Paths are bytes. One that is not UTF-8 is kept as bytes, so that the list names that very file again;
// the others stay plain text in the file, as a user editing it by hand expects.
std::vector<std::string> ReadPathList(const std::string& key) {
  const QVariant value = Read(FromUtf8(key));
  QVariantList items;
  // WritePathList stores a mixed list when any path is not text; a plain string list is read as
  // text.
  if (value.typeId() == QMetaType::QVariantList) items = value.toList();
  else
    for (const QString& s : value.toStringList()) items << s;
  std::vector<std::string> out;
  for (const QVariant& item : items) {
    if (item.typeId() == QMetaType::QByteArray) {
      const QByteArray b = item.toByteArray();
      out.emplace_back(b.constData(), static_cast<size_t>(b.size()));
    } else {
      out.push_back(ToUtf8(item.toString()));
    }
  }
  return out;
}

void WritePathList(const std::string& key, const std::vector<std::string>& paths) {
  QVariantList items;
  bool allText = true;
  for (const std::string& path : paths) {
    // Round trip: a path that holds a lone byte such as 0xE9 comes back changed from decoding, so
    // it is stored as raw bytes.
    if (ToUtf8(FromUtf8(path)) == path) {
      items << FromUtf8(path);
    } else {
      items << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
      allText = false;
    }
  }
  // When every path is text, the list is written as plain strings.
  if (allText) WriteSettingList(key, paths);
  else Write(FromUtf8(key), items);
}

}  // namespace

std::vector<std::string> RecentSongs() {
  std::vector<std::string> list = ReadPathList(kRecentKey);
  // A file edited by hand may hold more, or empty lines.
  list.erase(std::remove(list.begin(), list.end(), std::string()), list.end());
  // Trimmed to kMaxRecentSongs only after the empty entries are gone, so empties never take a
  // place.
  if (list.size() > static_cast<size_t>(kMaxRecentSongs)) list.resize(kMaxRecentSongs);
  return list;
}

void AddRecentSong(const std::string& path) {
  if (path.empty()) return;
  std::vector<std::string> list = RecentSongs();
  // Moves an existing entry to the front: [a, b, c] plus b gives [b, a, c].
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > static_cast<size_t>(kMaxRecentSongs)) list.resize(kMaxRecentSongs);
  WritePathList(kRecentKey, list);
}

void RemoveRecentSong(const std::string& path) {
  std::vector<std::string> list = RecentSongs();
  auto end = std::remove(list.begin(), list.end(), path);
  // Nothing is written when the path was not in the list.
  if (end == list.end()) return;
  list.erase(end, list.end());
  WritePathList(kRecentKey, list);
}

// ---------------------------------------------------------------- window placement

void RestoreWindowPlacement(TWindow& window, const std::string& name) {
  QWidget* w = window.Widget();
  if (!w) return;
  QByteArray state = Read(FromUtf8("Windows/" + name)).toByteArray();
  // With no saved geometry, the window keeps the size and place it already has.
  if (state.isEmpty()) return;
  w->restoreGeometry(state);
}

void SaveWindowPlacement(const TWindow& window, const std::string& name) {
  if (QWidget* w = window.Widget()) Write(FromUtf8("Windows/" + name), w->saveGeometry());
}
