/*
 * Parses the command line with a QCommandLineParser that knows only the help and version options
 * added by Describe. Both functions build their own parser the same way. AsksForHelpOrVersion
 * gives an early yes or no, while ReadCommandLine returns the outcome: help or version text with
 * status 0, or a parse error with status 2.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
void Describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Corvane sets on which CPUs running programs may run, keeps favorite programs on\n"
                       "their CPUs and shows CPU usage in its tray icon. One instance runs per user: starting\n"
                       "it again shows the running one."));
    parser.addHelpOption();
    parser.addVersionOption();
}
} // namespace

bool AsksForHelpOrVersion(const QStringList &arguments)
{
    QCommandLineParser parser;
    Describe(parser);
    parser.parse(arguments); // an unknown option is answered later, once Qt took its own out
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))
        || parser.isSet(QStringLiteral("version"));
}

CommandLineOutcome ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    Describe(parser);
    const bool parsed = parser.parse(arguments);
    // Help and version are tested before the parse result, so they still win when an unknown
    // option stands beside them.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        return {false, 0, parser.helpText(), {}};
    if (parser.isSet(QStringLiteral("version")))
        return {false, 0, QStringLiteral("Corvane %1\n").arg(QCoreApplication::applicationVersion()), {}};
    if (!parsed)
        return {false, 2, {}, QStringLiteral("corvane: %1 (see corvane --help)\n").arg(parser.errorText())};
    // The default outcome: run, with status 0 and no text.
    return {};
}
