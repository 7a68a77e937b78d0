#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifndef PALIMAR_VERSION
#define PALIMAR_VERSION "0"
#endif

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToUtf8(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Qt names the program after the application object, which does not exist yet: the usage line is
// written here with the name the user typed.
std::string HelpText(const QCommandLineParser& parser, const QString& program) {
  QString text = parser.helpText();
  const qsizetype eol = text.indexOf('\n');
  text = QStringLiteral("Usage: %1 [options] [song]").arg(QFileInfo(program).fileName()) +
         (eol < 0 ? QString() : text.mid(eol));
  return ToUtf8(text);
}

}  // namespace

std::string ProgramVersion() { return std::string("Palimar ") + PALIMAR_VERSION; }

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << FromUtf8(a);
  if (list.isEmpty()) list << QStringLiteral("palimar");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Palimar edits the texts of a Standard MIDI File: lyrics, markers, track names and the others."));
  // Qt's own help option would also offer Qt's options, which this program does not take.
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and quit.")});
  parser.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and quit.")});
  parser.addPositionalArgument(QStringLiteral("song"), QStringLiteral("The MIDI song to open (.mid, .kar)."),
                               QStringLiteral("[song]"));

  TCommandLine r;
  const bool parsed = parser.parse(list);
  if (parsed && parser.isSet(QStringLiteral("help"))) {
    r.run = false;
    r.output = HelpText(parser, list.first());
    return r;
  }
  if (parsed && parser.isSet(QStringLiteral("version"))) {
    r.run = false;
    r.output = ProgramVersion() + "\n";
    return r;
  }
  const QStringList songs = parsed ? parser.positionalArguments() : QStringList();
  if (!parsed || songs.size() > 1) {
    r.run = false;
    r.exitCode = 1;
    const QString name = QFileInfo(list.first()).fileName();
    const QString why = parsed ? QStringLiteral("Palimar opens one song at a time.") : parser.errorText();
    r.errors = ToUtf8(QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, why));
    return r;
  }
  if (!songs.isEmpty()) r.song = ToUtf8(QDir::cleanPath(QDir::current().absoluteFilePath(songs.first())));
  return r;
}
