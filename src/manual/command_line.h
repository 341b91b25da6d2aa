// A program's or command's command line as data: its positional arguments and
// options, declared once, then handed to its QCommandLineParser, which shows
// them in --help, and to the man page and completion generators, so that
// none of them can list an option the others do not.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

namespace kelvaro::manual {

// As QCommandLineParser::addPositionalArgument takes it.
struct PositionalArgument {
  QString name;
  QString description;
  QString syntax = {};  // empty: the name
};

struct CommandLine {
  QList<PositionalArgument> arguments;
  QList<QCommandLineOption> options;
};

void declare(QCommandLineParser& parser, const CommandLine& commandLine);

// The options shown by --help, in declaration order: those not hidden.
QList<QCommandLineOption> visibleOptions(const CommandLine& commandLine);

// Every name of the option with its dashes: "-o", "--output".
QStringList dashedNames(const QCommandLineOption& option);

}  // namespace kelvaro::manual
