/*
 * Builds man page text in roff. roffText escapes prose, and roffLiteral also turns hyphens into
 * \-. RoffPage appends request and text lines to lines_ in call order, and its constructor writes
 * the .TH header and the NAME section first.
 */
#include "manual/roff.h"

namespace kelvaro::manual {
namespace {

QString bold(const QString& literal) {
  return QStringLiteral("\\fB%1\\fR").arg(roffLiteral(literal));
}

QString italic(const QString& literal) {
  return QStringLiteral("\\fI%1\\fR").arg(roffLiteral(literal));
}

// "\fB\-o\fR, \fB\-\-output\fR \fIDIR\fR".
QString optionTag(const QCommandLineOption& option) {
  QStringList names;
  // Each dashed name is bolded on its own, so the comma separators stay roman.
  for (const QString& name : dashedNames(option)) names << bold(name);
  QString tag = names.join(QStringLiteral(", "));
  // The value name follows in italics only for an option that takes a value.
  if (!option.valueName().isEmpty()) tag += QLatin1Char(' ') + italic(option.valueName());
  return tag;
}

}  // namespace

QString roffText(const QString& text) {
  QString escaped = text;
  // Backslashes must be escaped before the \& below is added; otherwise that inserted backslash
  // would be turned into \e too.
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
  // Rule: a control character (dot or quote) only acts at the start of a line.
  QStringList lines = escaped.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
      line.prepend(QStringLiteral("\\&"));
  }
  return lines.join(QLatin1Char('\n'));
}

QString roffLiteral(const QString& text) {
  // Hyphens are replaced after roffText runs, so their backslashes are not escaped again:
  // "--output" becomes "\-\-output".
  return roffText(text).replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

RoffPage::RoffPage(const QString& name, int section, const QString& source,
                   const QString& summary) {
  // No date: the page is rebuilt with every build and should come out the same.
  lines_ << QStringLiteral(".TH \"%1\" \"%2\" \"\" \"%3\" \"User Commands\"")
                .arg(name.toUpper(), QString::number(section), source);
  // Ragged right and no hyphens: synopses and option names stay as typed.
  lines_ << QStringLiteral(".ad l") << QStringLiteral(".nh");
  // this-> is needed because the parameter named section hides the member function.
  this->section(QStringLiteral("NAME"));
  lines_ << roffLiteral(name) + QStringLiteral(" \\- ") + roffText(summary);
}

void RoffPage::section(const QString& title) {
  lines_ << QStringLiteral(".SH \"%1\"").arg(title.toUpper());
}

void RoffPage::subsection(const QString& title) {
  lines_ << QStringLiteral(".SS \"%1\"").arg(title);
}

void RoffPage::paragraph(const QString& prose) {
  lines_ << QStringLiteral(".PP") << roffText(prose);
}

void RoffPage::synopsis(const QString& command, const QString& arguments) {
  // A space separates the command from its arguments only when there are arguments.
  lines_ << QStringLiteral(".PP")
         << bold(command) + (arguments.isEmpty() ? QString() : ' ' + roffLiteral(arguments));
}

void RoffPage::entry(const QString& roffTag, const QString& prose) {
  // The tag is written as given, unescaped, so callers pass ready roff such as optionTag's.
  lines_ << QStringLiteral(".TP") << roffTag << roffText(prose);
}

void RoffPage::option(const QCommandLineOption& option) {
  entry(optionTag(option), option.description());
}

void RoffPage::argument(const PositionalArgument& argument) {
  // The argument's syntax, when set, replaces its name in the italic tag.
  entry(italic(argument.syntax.isEmpty() ? argument.name : argument.syntax), argument.description);
}

void RoffPage::reference(const QString& name, int section) {
  // .BR joins its arguments with no space, the first bold and the second roman, giving "name(1)".
  lines_ << QStringLiteral(".BR %1 (%2)").arg(roffLiteral(name)).arg(section);
}

}  // namespace kelvaro::manual
