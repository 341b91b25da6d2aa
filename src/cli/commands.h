// The subcommands of kelvaro-cli. Each drives the same functions as the GUI.
#pragma once

#include <QStringList>
#include <span>
#include <string_view>

namespace kelvaro::cli {

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(const QStringList& args);  // args after the subcommand name
};

std::span<const Command> commands();

int runAdjust(const QStringList& args);
int runBlend(const QStringList& args);
int runMultiply(const QStringList& args);
int runPreviews(const QStringList& args);
int runConvert(const QStringList& args);
int runDecode(const QStringList& args);
int runMake(const QStringList& args);

}  // namespace kelvaro::cli
