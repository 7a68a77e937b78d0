/*
 * Maps a help file's name to the address of its HTML document. It prefers a copy installed in the
 * data folder relative to the program's folder, and otherwise falls back on the built-in qrc
 * resource.
 */
#include "InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifndef PALIMAR_DATA_FROM_BIN
#define PALIMAR_DATA_FROM_BIN "../share/palimar"
#endif

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string HelpDocumentUrl(const std::string& helpFile, const std::string& programFolder) {
  // completeBaseName drops only the last suffix: "guide.hlp" gives "guide", "a.b.hlp" gives "a.b".
  QString base = QFileInfo(FromUtf8(helpFile)).completeBaseName();
  QString folder = programFolder.empty() ? QCoreApplication::applicationDirPath() : FromUtf8(programFolder);
  QString url = QStringLiteral("qrc:/help/%1.html").arg(base);
  if (!folder.isEmpty()) {
    const QString installed =
        QDir::cleanPath(QDir(folder).filePath(QStringLiteral(PALIMAR_DATA_FROM_BIN "/help/%1.html").arg(base)));
    if (QFileInfo(installed).isFile()) url = QUrl::fromLocalFile(installed).toString();
  }
  return url.toStdString();
}
