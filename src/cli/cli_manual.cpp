#include "cli/cli_manual.h"

#include <QCommandLineOption>
#include <QStringList>

#include "cli/cli_support.h"
#include "cli/command_table.h"
#include "manual/roff.h"

namespace kelvaro::cli {
namespace {

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString sentence(std::string_view summary) {
  QString text = fromView(summary);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text + QLatin1Char('.');
}

// "ARGUMENTS OPTIONS" of the usage line.
QString commandArguments(const Command& command) {
  return command.usage().section(QLatin1Char(' '), 2);
}

void describeCommand(manual::RoffPage& page, const Command& command) {
  page.subsection(fromView(command.name));
  page.synopsis(QStringLiteral("kelvaro-cli ") + fromView(command.name), commandArguments(command));
  page.paragraph(sentence(command.summary));
  const CommandLine line = fullCommandLine(command);
  for (const manual::PositionalArgument& argument : line.arguments) page.argument(argument);
  for (const QCommandLineOption& option : manual::visibleOptions(line)) page.option(option);
}

// What the shell offers for a value or an argument, by the name the command
// line gives it.
enum class Completion { Nothing, Files, Folders, Adjustments, Kinds };

const char* completionWord(Completion completion) {
  switch (completion) {
    case Completion::Nothing:
      return "none";
    case Completion::Files:
      return "files";
    case Completion::Folders:
      return "dirs";
    case Completion::Adjustments:
      return "adjustments";
    case Completion::Kinds:
      return "kinds";
  }
  return "none";
}

// Rule: OPS and KINDS take words from their tables, names ending in DIR take
// folders; a PATTERN or a PATH inside a map gets nothing; an argument is
// otherwise a file, and an option's value is a file only when it names a
// picture or a map (a file or a folder; numbers and base names get nothing).
Completion completionFor(const QString& name, bool isArgument) {
  if (name == QLatin1String("OPS")) return Completion::Adjustments;
  if (name == QLatin1String("KINDS")) return Completion::Kinds;
  if (name.endsWith(QLatin1String("DIR"))) return Completion::Folders;
  if (name == QLatin1String("PATTERN") || name == QLatin1String("PATH")) return Completion::Nothing;
  if (isArgument || name.startsWith(QLatin1String("PICTURE")) || name == QLatin1String("MAP"))
    return Completion::Files;
  return Completion::Nothing;
}

// Words go into the script inside single quotes; none of our tables holds one.
QString quotedWords(const QStringList& words) {
  Q_ASSERT(!words.join(QString()).contains(QLatin1Char('\'')));
  return QLatin1Char('\'') + words.join(QLatin1Char(' ')) + QLatin1Char('\'');
}

// One case of the completion function: the command's options, the options
// that take a value with what the value takes, and what its arguments take
// in order (the last repeating when it takes more).
QString completionCase(const Command& command) {
  const CommandLine line = fullCommandLine(command);
  QStringList options;
  QStringList values;
  for (const QCommandLineOption& option : manual::visibleOptions(line)) {
    for (const QString& name : manual::dashedNames(option)) {
      options << name;
      if (!option.valueName().isEmpty())
        values << name + '=' + completionWord(completionFor(option.valueName(), false));
    }
  }
  QStringList arguments;
  for (const QString& name : command.argumentNames())
    arguments << completionWord(completionFor(name, true));
  return QStringLiteral(
             "    %1)\n      options=%2\n      values=%3\n      arguments=%4\n      more=%5\n"
             "      ;;\n")
      .arg(fromView(command.name), quotedWords(options), quotedWords(values),
           quotedWords(arguments), QLatin1String(command.takesMore() ? "1" : "0"));
}

constexpr const char* kCompletionScript =
    R"(# bash completion for kelvaro-cli, written by `kelvaro-cli --completion bash`
# from the program's own command table: regenerate it, do not edit it.

# Completes the last item of the comma-separated list in $cur from the words $1.
_kelvaro_cli_list() {
  local head=""
  [[ $cur == *,* ]] && head="${cur%,*},"
  COMPREPLY=($(compgen -W "$1" -P "$head" -- "${cur##*,}"))
}

# Completes $cur as what $1 names: files, dirs, adjustments, kinds or none.
_kelvaro_cli_value() {
  case $1 in
    files) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    dirs) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    adjustments) _kelvaro_cli_list %1 ;;
    kinds) _kelvaro_cli_list %2 ;;
  esac
}

_kelvaro_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local IFS=$' \t\n'
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W %3 -- "$cur"))
    return 0
  fi
  local options values arguments more
  case ${COMP_WORDS[1]} in
%4    *) return 0 ;;
  esac
  local pair
  for pair in $values; do
    if [[ $prev == "${pair%%=*}" ]]; then
      _kelvaro_cli_value "${pair#*=}"
      return 0
    fi
  done
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
  fi
  # Which argument this is: the words before it that are neither options nor
  # an option's value.
  local i word taken=0 skip=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((skip)); then
      skip=0
    elif [[ $word == -* ]]; then
      for pair in $values; do
        [[ $word == "${pair%%=*}" ]] && skip=1
      done
    else
      taken=$((taken + 1))
    fi
  done
  local -a kinds=($arguments)
  if ((taken >= ${#kinds[@]})); then
    ((more && ${#kinds[@]} > 0)) || return 0
    taken=$((${#kinds[@]} - 1))
  fi
  _kelvaro_cli_value "${kinds[taken]}"
  return 0
}
complete -F _kelvaro_cli kelvaro-cli
)";

}  // namespace

QString manPage() {
  manual::RoffPage page(
      QStringLiteral("kelvaro-cli"), 1, QStringLiteral("Kelvaro " KELVARO_VERSION),
      QStringLiteral("make command-card icons and BLP textures from pictures, without a display"));
  page.section(QStringLiteral("SYNOPSIS"));
  for (const Command& command : commands())
    page.synopsis(QStringLiteral("kelvaro-cli ") + fromView(command.name),
                  commandArguments(command));
  page.synopsis(QStringLiteral("kelvaro-cli"), QStringLiteral("--help | --version"));

  page.section(QStringLiteral("DESCRIPTION"));
  page.paragraph(QStringLiteral(
      "kelvaro-cli runs the icon pipeline of kelvaro(1) for scripts and batch work: the same "
      "import, composition, adjustments, previews and BLP export, on the same functions. It "
      "needs no display and loads no GUI platform, whatever QT_QPA_PLATFORM says."));
  page.paragraph(QString::fromUtf8(kNoReplaceNote) +
                 QStringLiteral(" Errors go to standard error and name the step and the file: "
                                "kelvaro-cli: error while importing 'a.png': truncated data"));

  page.section(QStringLiteral("COMMANDS"));
  for (const Command& command : commands()) describeCommand(page, command);

  page.section(QStringLiteral("WORDS"));
  page.entry(QStringLiteral("\\fIOPS\\fR"), adjustmentWordsNote());
  page.entry(QStringLiteral("\\fIKINDS\\fR"), kindWordsNote());

  page.section(QStringLiteral("EXIT STATUS"));
  page.entry(QStringLiteral("0"), QStringLiteral("Everything asked for was done."));
  page.entry(QStringLiteral("1"),
             QStringLiteral("A file could not be read, converted or written."));
  page.entry(QStringLiteral("2"), QStringLiteral("The command line was wrong."));
  page.entry(QStringLiteral("128 + N"),
             QStringLiteral("Stopped by signal N (SIGINT, SIGTERM or SIGHUP), after removing "
                            "everything half made."));

  page.section(QStringLiteral("SEE ALSO"));
  page.reference(QStringLiteral("kelvaro"), 1);
  return page.text();
}

QString bashCompletion() {
  QStringList firstWords;
  QString cases;
  for (const Command& command : commands()) {
    firstWords << fromView(command.name);
    cases += completionCase(command);
  }
  firstWords << QStringLiteral("--help") << QStringLiteral("--version");
  return QString::fromUtf8(kCompletionScript)
      .arg(quotedWords(adjustmentNames()), quotedWords(kindNames() << QString::fromUtf8(kAllKinds)),
           quotedWords(firstWords), cases);
}

}  // namespace kelvaro::cli
