/*
 * Parses the raw command line before any Qt application object exists. It answers -h/--help and
 * -v/--version on stdout and turns any unknown option or stray argument into a usage error on
 * stderr with exit code 2. The caller starts the program only when nothing is returned. When both
 * options are given, help wins because it is checked first.
 */
#include "app/gui/command_line.h"

#include "program_info.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace {

// Every message uses this fixed name rather than argv[0], so the output reads the same however the
// program was launched.
constexpr const char* kProgram = "lanhu-monitor";

// Written out rather than taken from QCommandLineParser::helpText(), which needs an application
// object for its first line and has no place for the environment.
constexpr const char* kHelp =
    "Usage: lanhu-monitor [--help | --version]\n"
    "\n"
    "岚湖股票监控 (Lanhu Stock Monitor): a desktop stock watcher. Keep a small portfolio, and a\n"
    "small window shows its prices, changes and profit or loss, refreshed every 5 seconds from\n"
    "public real-time quote services. Only one copy runs at a time. The program takes no\n"
    "other arguments; what it keeps is set in its own windows.\n"
    "\n"
    "Options:\n"
    "  -h, --help          print this help and exit\n"
    "  -v, --version       print the version and exit\n"
    "\n"
    "Environment:\n"
    "  LANHU_HOME          the program folder (1.ini, ssjl.ini, tmd.ini, sec.ini, the alarm\n"
    "                      sound); default: the executable's folder, or\n"
    "                      $XDG_DATA_HOME/lanhu-monitor when that is not writable or the\n"
    "                      program is installed\n"
    "  LANHU_SERVICE_BASE  one http://host:port that replaces scheme and host of every\n"
    "                      service (quotes, charts, probe, update, feedback, help), such as\n"
    "                      a lanhu-quote-sim on this machine\n"
    "  LANHU_PROBE_MARKER  the phrase the connectivity probe page must hold (default\n"
    "                      \"百度一下\")\n"
    "  DISPLAY, QT_QPA_PLATFORM and Qt's other variables work as for any Qt program.\n";

// Prints the problem in the local 8-bit encoding, followed by a pointer to --help. It returns 2 so
// that usage errors differ from the 0 of a normal answer.
int refuse(const QString& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, problem.toLocal8Bit().constData(),
                 kProgram);
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    // argv[0] is kept as the first entry, because QCommandLineParser::parse takes the first string
    // as the program name and skips it.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    // "-platform" is one unknown option to name, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("print this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("print the version and exit"));
    parser.addOption(help);
    parser.addOption(version);
    // An unknown option, such as -platform, fails here, before the check for stray arguments.
    if (!parser.parse(arguments)) {
        return refuse(parser.errorText());
    }
    // Only the first stray argument is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("unexpected argument '%1'")
                          .arg(parser.positionalArguments().constFirst()));
    }
    if (parser.isSet(help)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", kProgram, kProgramVersion);
        return 0;
    }
    // There is nothing to answer, so the caller goes on to build the application.
    return std::nullopt;
}
