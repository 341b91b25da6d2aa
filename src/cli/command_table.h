// The subcommands of kelvaro-cli: one table that drives the dispatch, the
// help, the usage lines, the check of each command's arguments, the man page
// and the shell completion.
#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

#include "manual/command_line.h"

namespace kelvaro::cli {

using manual::CommandLine;

struct Command {
  std::string_view name;
  // In order; a last one ending in "..." takes one or more, and one written
  // "[NAME...]" takes none or more.
  std::string_view arguments;
  std::string_view options;
  std::string_view summary;
  int (*run)(const Command& command, const QStringList& args);  // args after the name
  // Its positional arguments and options but --force and --help, which every
  // command takes; none: only those.
  CommandLine (*commandLine)() = nullptr;

  // "kelvaro-cli NAME ARGUMENTS OPTIONS".
  QString usage() const;
  // The arguments' names, without the "..." (or "[", "...]") of the last.
  QStringList argumentNames() const;
  bool takesMore() const { return arguments.ends_with("...") || takesNoneOrMore(); }
  bool takesNoneOrMore() const { return arguments.ends_with("...]"); }
  // How many arguments must be given.
  qsizetype requiredArguments() const;
  // Whether --force does something: the usage line says so.
  bool takesForce() const { return options.find("--force") != std::string_view::npos; }
};

// Every command, in the order the help lists them.
std::span<const Command> commands();

// The command called `name`, or null.
const Command* commandNamed(const QString& name);

}  // namespace kelvaro::cli
