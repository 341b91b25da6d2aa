// What each subcommand of kelvaro-cli runs and the command line it declares,
// one file per command (cmd_*.cpp); the table in command_table.cpp lists them.
#pragma once

#include <QStringList>

#include "cli/command_table.h"

namespace kelvaro::cli {

int runAdjust(const Command& command, const QStringList& args);
int runBlend(const Command& command, const QStringList& args);
int runMultiply(const Command& command, const QStringList& args);
int runPreviews(const Command& command, const QStringList& args);
int runConvert(const Command& command, const QStringList& args);
int runDecode(const Command& command, const QStringList& args);
int runMake(const Command& command, const QStringList& args);
int runThumbnail(const Command& command, const QStringList& args);
int runExtract(const Command& command, const QStringList& args);
int runInfo(const Command& command, const QStringList& args);

CommandLine adjustCommandLine();
CommandLine blendCommandLine();
CommandLine multiplyCommandLine();
CommandLine previewsCommandLine();
CommandLine convertCommandLine();
CommandLine decodeCommandLine();
CommandLine makeCommandLine();
CommandLine thumbnailCommandLine();
CommandLine extractCommandLine();
CommandLine infoCommandLine();

}  // namespace kelvaro::cli
