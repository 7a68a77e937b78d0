#include "CommandLine.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>
#include <optional>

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

// The --list song as the bytes the shell passed. Qt reads arguments as UTF-8, and a song whose name
// is in another encoding (old collections often are) would come back renamed and not be found.
std::optional<std::string> RawListValue(const std::vector<std::string>& args) {
  static const std::string option = "--list", withValue = "--list=";
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") break;
    if (args[i] == option && i + 1 < args.size()) return args[i + 1];
    if (args[i].compare(0, withValue.size(), withValue) == 0) return args[i].substr(withValue.size());
  }
  return std::nullopt;
}

// The song to open as the bytes the shell passed, found by what Qt made of them: the argument after
// "--", or one that is not an option.
std::optional<std::string> RawPositional(const std::vector<std::string>& args, const QString& parsed) {
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!optionsEnded && args[i] == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && args[i].size() > 1 && args[i][0] == '-') continue;
    if (FromUtf8(args[i]) == parsed) return args[i];
  }
  return std::nullopt;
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
  parser.addOption({QStringLiteral("list"),
                    QStringLiteral("Print the song's rows, one per line, and quit: \"Track N\", or "
                                   "Measure/Beat/Click, type and text separated by tabs."),
                    QStringLiteral("song")});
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
  const QStringList listed = parsed ? parser.values(QStringLiteral("list")) : QStringList();
  // A listing is one song's rows: a second song, listed or to open, would be silently dropped.
  const bool listsMore = !listed.isEmpty() && (listed.size() > 1 || !songs.isEmpty());
  if (!parsed || songs.size() > 1 || listsMore) {
    r.run = false;
    r.exitCode = 1;
    const QString name = QFileInfo(list.first()).fileName();
    const QString why = !parsed    ? parser.errorText()
                        : listsMore ? QStringLiteral("Palimar lists one song at a time.")
                                    : QStringLiteral("Palimar opens one song at a time.");
    r.errors = ToUtf8(QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, why));
    return r;
  }
  if (!listed.isEmpty()) {
    r.run = false;
    r.list = true;
    r.listSong = RawListValue(args).value_or(ToUtf8(listed.first()));
    return r;
  }
  if (!songs.isEmpty()) {
    // Made absolute but not tidied: "L/../x.mid" is for the file system to resolve, and through a
    // symbolic link L it means another file than "x.mid".
    r.song = RawPositional(args, songs.first()).value_or(ToUtf8(songs.first()));
    if (!r.song.empty() && r.song[0] != '/') {
      if (char* cwd = ::getcwd(nullptr, 0)) {
        r.song = std::string(cwd) + (cwd[1] ? "/" : "") + r.song;
        std::free(cwd);
      }
    }
  }
  return r;
}
