// Shared pieces of the kelvaro-cli subcommands: option parsing, the words the
// command line takes (read from their tables), error lines that name the step
// that failed, and outputs that never replace a file unless --force is given.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/adjustment.h"
#include "bitmap/pixels.h"
#include "blp/decoder.h"
#include "cli/command_table.h"
#include "cli/commands.h"
#include "common/result.h"
#include "picture/picture_error.h"
#include "system/files.h"

namespace kelvaro::cli {

// Prints "kelvaro-cli: error while <step> '<file>': <reason>" and returns 1.
int failWith(const QString& step, const QString& file, const QString& reason);
// Prints "kelvaro-cli: <name>: <problem>" and the command's usage line;
// returns 2.
int usageError(const Command& command, const QString& problem);
void progress(const QString& message);

// --force and --help, which every command takes after its own options.
// --force is shown (help, man page, completion) only for the commands whose
// usage line names it: the others refuse it or always replace.
QList<QCommandLineOption> commonOptions(const Command& command);
// The command's own command line followed by the common options: what its
// parser takes, its help shows and the man page and the completion list.
CommandLine fullCommandLine(const Command& command);

// Parses `args` (without the program and subcommand names) with the
// command's full command line and checks the number of arguments against
// its table row. Returns false after printing the error or the help.
bool parseArguments(QCommandLineParser& parser, const Command& command, const QStringList& args,
                    int* exitCode);

// Why `output` cannot be the command's output file: it does not end in
// `extension` (".blp"), so its name would hide what it holds.
std::optional<QString> extensionProblem(const Command& command, const QString& output,
                                        const QString& extension);

// Rule: an output folder (-o DIR) is made with its parents when missing; an
// existing file there is refused. Returns false after printing why. With
// `madeFolder`, that is set to the outermost folder made (empty: none), for
// runtime::removeEmptyFolders at the end of the run.
bool prepareOutputFolder(const QString& dir, int* exitCode, QString* madeFolder = nullptr);

// The folders `folders` name and their parents below `root` that are not
// there yet, deepest first: what a run will make, and may remove again.
QStringList missingFoldersBelow(const QStringList& folders, const QString& root);
// Rule: at the end of a run, each folder it made that holds nothing goes:
// workers that fail side by side cannot know which of them was last.
void removeEmptyOnes(const QStringList& deepestFirst);

// A whole number within [low, high]; anything else is refused.
std::optional<int> parseBounded(const QString& text, int low, int high);

// "1 file", "2 files", "0 files".
QString countOf(qsizetype count, const QString& noun);
// "a, b, c".
QString listOf(const QStringList& words);

// The adjustment names, in the order of the adjustment table.
QStringList adjustmentNames();
// The kind names of --kinds, in catalogue order.
QStringList kindNames();
// The word --kinds takes for every kind.
inline constexpr const char* kAllKinds = "all";

// What the words OPS and KINDS stand for, as the general help and the man
// page explain them.
QString adjustmentWordsNote();
QString kindWordsNote();
// The rule every command that writes files follows.
inline constexpr const char* kNoReplaceNote =
    "Outputs never replace an existing file unless --force is given; --into-map replaces "
    "the files of the same paths inside the map, as the editor's import does.";

// Why a word list was refused: "unknown kind 'foo' (known: btn, ...)",
// "empty item in the kind list 'btn,,dis'", "no kind given".
QString unknownWord(const QString& what, const QString& word, const QStringList& known);
QString emptyItem(const QString& what, const QString& list);

// The adjustment list of `adjust` and of --adjust: comma-separated names,
// order kept, none empty. The error is the sentence to print.
Result<std::vector<bitmap::Adjustment>, QString> parseAdjustments(const QString& list);

// Reads a whole input file, or prints why not.
std::optional<runtime::Bytes> readInput(const QString& path, int* exitCode);
// Reads a BMP file's bytes exactly as they are, refused when empty or when
// its header or rows do not hold up.
std::optional<runtime::Bytes> readBitmapFile(const QString& path, int* exitCode);
// A picture library error in the command line's words.
QString pictureWords(picture::PictureError error);
// Why the picture at `path` could not be read: the library's words, or for a
// file that does not open the system's own reason (no such file, no permission).
QString pictureFailure(const QString& path, picture::PictureError error);
// Writes `picture` as a PNG file (see writeOutput); prints why not.
bool writePng(const QString& path, const bitmap::Pixels& picture, bool force, int* exitCode);
// Writes through a temporary name; refuses to replace an existing file unless force.
bool writeOutput(const QString& path, std::span<const std::uint8_t> bytes, bool force,
                 int* exitCode);

}  // namespace kelvaro::cli
