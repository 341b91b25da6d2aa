/*
 * Turns kelvaro's command line into work and describes it. buttonsToPress maps each
 * comma-separated word first to an action (one of four step words or an adjustment name), then to
 * the button control that carries that action. speakChosenLanguage gathers --lang, KELVARO_LANG
 * and the remembered setting, lets runtime::chooseLanguage rank them, reports bad values on stderr
 * and installs the chosen texts, falling back to Chinese when they are missing. appCommandLine is
 * the one list of the positional argument and options; appManPage lays that same list out as a
 * roff page after Qt's own --help and --version.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <utility>

#include "app/qt_services.h"
#include "app/qt_texts.h"
#include "bitmap/adjustment.h"
#include "manual/roff.h"
#include "runtime/control_table.h"
#include "system/texts.h"

namespace kelvaro::app {
namespace {

// Every message goes to stderr in the local 8-bit encoding, one per line.
void say(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// "--lang fr names no language ...", with the codes there are.
QString unknownLanguage(const char* text, const QString& name) {
  // The text carries two placeholders: the unknown name fills the first and the list of known
  // codes the second.
  return QString::fromUtf8(text).arg(name, runtime::languageCodes());
}

// The buttons --press names besides the nine adjustments, by what they do.
constexpr std::pair<const char*, runtime::Handler> kStepWords[] = {
    {"compose", runtime::Handler::ComposePreliminary},
    {"build", runtime::Handler::BuildPreviews},
    {"reset", runtime::Handler::ResetWorking},
    {"levels", runtime::Handler::AuxSwitch},
};

// Step words are tried first, by exact case-sensitive match; only when none matches is the word
// tried as an adjustment name, so "build" gives BuildPreviews and "blur" gives the blur
// adjustment.
std::optional<runtime::Action> actionNamed(const QString& word) {
  for (const auto& [name, handler] : kStepWords) {
    if (word == QLatin1String(name)) return runtime::Action(handler);
  }
  if (const auto adjustment = bitmap::adjustmentFromName(word.toStdString()))
    return runtime::adjust(*adjustment);
  return std::nullopt;
}

// Takes the first Button control in kAllControls whose action equals this one; other kinds of
// control with the same action are skipped, so an action without a button gives nothing.
std::optional<runtime::ControlId> buttonFor(runtime::Action action) {
  for (runtime::ControlId id : runtime::kAllControls) {
    if (id.entry().kind == runtime::ControlKind::Button && id.entry().action == action) return id;
  }
  return std::nullopt;
}

// The accepted words in the order the error message shows them: the four step words, then every
// adjustment name.
QString stepWords() {
  QStringList words;
  for (const auto& [name, handler] : kStepWords) words << QLatin1String(name);
  for (std::string_view name : bitmap::adjustmentNames()) words << runtime::toQString(name);
  return words.join(QStringLiteral(", "));
}

}  // namespace

std::optional<std::vector<runtime::ControlId>> buttonsToPress(const QString& steps) {
  std::vector<runtime::ControlId> buttons;
  // Words are trimmed, so "compose, build" works; the first word that reaches no button refuses
  // the whole list, and nothing pressed so far is returned.
  for (const QString& word : steps.split(',')) {
    const std::optional<runtime::Action> action = actionNamed(word.trimmed());
    const std::optional<runtime::ControlId> button = action ? buttonFor(*action) : std::nullopt;
    if (!button) {
      // The message quotes the word as written, before trimming.
      say(QString::fromUtf8(texts::kUnknownStep).arg(word, stepWords()));
      return std::nullopt;
    }
    buttons.push_back(*button);
  }
  return buttons;
}

bool speakChosenLanguage(const QCommandLineParser& parser) {
  runtime::LanguageSources sources;
  // Each source is filled only when present, so chooseLanguage can tell an absent source from one
  // that names no language.
  if (parser.isSet(kLanguageOption)) sources.option = parser.value(kLanguageOption);
  if (qEnvironmentVariableIsSet(kLanguageVariable))
    sources.environment = qEnvironmentVariable(kLanguageVariable);
  // The remembered choice is read even when --lang is set; ranking the three is left to
  // chooseLanguage.
  sources.saved = QtSettings().value(runtime::languageKey());
  const runtime::LanguageChoice choice = runtime::chooseLanguage(sources);
  // A bad --lang ends start-up with false; a bad KELVARO_LANG below only warns and the chosen
  // language still stands.
  if (choice.badOption) {
    say(unknownLanguage(texts::kUnknownLanguageOption, *choice.badOption));
    return false;
  }
  if (choice.badEnvironment)
    say(unknownLanguage(texts::kUnknownLanguageVariable, *choice.badEnvironment));
  // When the chosen texts cannot be installed, the code of that language is reported and Chinese
  // is installed instead; the second install's result is not checked and the function still
  // returns true.
  if (!installInterfaceTexts(choice.language)) {
    say(QString::fromUtf8(texts::kTranslationMissing)
            .arg(runtime::toQString(runtime::rowOf(choice.language).code)));
    installInterfaceTexts(runtime::Language::Chinese);
  }
  return true;
}

// The first list holds the positional argument as name, description and syntax; the second holds
// the options, each with its name, description and, for those taking a value, the value's name.
manual::CommandLine appCommandLine() {
  return {
      {{"PICTURE", "A picture to import as Mode B's picture at start.", "[PICTURE]"}},
      {{kExitAfterFirstPaintOption, "Quit once the window has painted (start-up timing)."},
       {kScreenshotOption, "Save the window as a PNG once it has painted, then quit.", "FILE"},
       {kPressOption,
        "After importing PICTURE, click the buttons STEPS names, in order: compose, build, "
        "reset, levels and the adjustments gray, brighter, darker, invert, mirror, flip, "
        "rotate, blur and sharpen, separated by commas.",
        "STEPS"},
       {kShowOption,
        "Once the window has painted, open WHAT over it: help, menu (the title strip's menu) "
        "or a preview name such as BTN (that icon's enlarged view, after --press ...,build); "
        "--screenshot then saves it instead of the window.",
        "WHAT"},
       {kLanguageOption,
        "Speak LANG: zh (Chinese, the default) or en (English), whatever KELVARO_LANG or the "
        "language chosen in the window say.",
        "LANG"}}};
}

QString appManPage() {
  manual::RoffPage page(QStringLiteral("kelvaro"), 1, QStringLiteral("Kelvaro " KELVARO_VERSION),
                        QStringLiteral("make command-card icons and BLP textures from a picture"));
  // The options as the parser shows them, Qt's own --help and --version first.
  QCommandLineParser parser;
  manual::CommandLine line;
  line.options << parser.addHelpOption() << parser.addVersionOption();
  const manual::CommandLine own = appCommandLine();
  line.options << own.options;
  line.arguments = own.arguments;

  page.section(QStringLiteral("SYNOPSIS"));
  page.synopsis(QStringLiteral("kelvaro"), QStringLiteral("[OPTIONS] [PICTURE]"));
  page.section(QStringLiteral("DESCRIPTION"));
  page.paragraph(QStringLiteral(
      "Kelvaro turns a picture into the 64 by 64 command-card icons of a real-time strategy "
      "game and exports them as BLP textures. Import one picture (Mode B) or two blended "
      "through a gradient mask (Mode A), shape the working picture with the adjustment "
      "buttons, preview every icon kind and export the ticked kinds as BLP files in one "
      "click."));
  page.paragraph(QStringLiteral(
      "The user guide opens from the window's banner; kelvaro-cli(1) runs the same pipeline "
      "from the command line."));
  page.section(QStringLiteral("OPTIONS"));
  for (const manual::PositionalArgument& argument : line.arguments) page.argument(argument);
  // Only the options manual::visibleOptions returns for this line are printed.
  for (const QCommandLineOption& option : manual::visibleOptions(line)) page.option(option);
  page.section(QStringLiteral("ENVIRONMENT"));
  // The roff escapes \fB and \fR set the variable's name in bold and return to roman; \fI below
  // sets the path in italics.
  page.entry(QStringLiteral("\\fB") + kLanguageVariable + QStringLiteral("\\fR"),
             QStringLiteral("The interface's language, zh or en, when --lang names none. "
                            "Without either, the language chosen in the title strip's menu "
                            "(remembered in ~/.config/Kelvaro/kelvaro.conf), else Chinese."));
  page.section(QStringLiteral("FILES"));
  page.entry(QStringLiteral("\\fI/usr/share/kelvaro/docs/guide.html\\fR"),
             QStringLiteral("The user guide, found relative to the program: beside it, then "
                            "in ../share/kelvaro/; guide.en.html beside it in English."));
  page.section(QStringLiteral("SEE ALSO"));
  page.reference(QStringLiteral("kelvaro-cli"), 1);
  return page.text();
}

}  // namespace kelvaro::app
