/*
 * Hands a CommandLine's arguments and options to a QCommandLineParser. It also gives the
 * help-visible options and the dashed option names that the man page and completion generators
 * list.
 */
#include "manual/command_line.h"

namespace kelvaro::manual {

void declare(QCommandLineParser& parser, const CommandLine& commandLine) {
  for (const PositionalArgument& argument : commandLine.arguments)
    parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
  for (const QCommandLineOption& option : commandLine.options) parser.addOption(option);
}

QList<QCommandLineOption> visibleOptions(const CommandLine& commandLine) {
  QList<QCommandLineOption> shown;
  for (const QCommandLineOption& option : commandLine.options) {
    // Options flagged HiddenFromHelp are left out; the rest keep declaration order.
    if (!option.flags().testFlag(QCommandLineOption::HiddenFromHelp)) shown << option;
  }
  return shown;
}

QStringList dashedNames(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& name : option.names())
    names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
  return names;
}

}  // namespace kelvaro::manual
