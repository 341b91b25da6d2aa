// Man pages in roff (man(7) macros), written from declared command lines.
// Covers what our pages need: a header, sections, paragraphs, synopsis lines
// and tagged entries for options and arguments. Text is escaped; no other
// roff reaches the page.
#pragma once

#include <QString>
#include <QStringList>

#include "manual/command_line.h"

namespace kelvaro::manual {

// Prose for roff: a backslash prints as one, and a line starting with a dot
// or a quote stays text instead of becoming a request.
QString roffText(const QString& text);
// Words the reader types (commands, option names, file names): also every
// '-' as "\-", which renders and copies as the minus sign the program reads.
QString roffLiteral(const QString& text);

class RoffPage {
 public:
  // ".TH", then the NAME section: "<name> \- <summary>".
  RoffPage(const QString& name, int section, const QString& source, const QString& summary);

  void section(const QString& title);
  void subsection(const QString& title);
  void paragraph(const QString& prose);
  // One line of the synopsis: the command in bold, then its arguments.
  void synopsis(const QString& command, const QString& arguments);
  // A tagged entry whose tag is already roff (bold and italic fonts).
  void entry(const QString& roffTag, const QString& prose);
  void option(const QCommandLineOption& option);
  void argument(const PositionalArgument& argument);
  // Another man page: "kelvaro(1)".
  void reference(const QString& name, int section);

  QString text() const { return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

 private:
  QStringList lines_;
};

}  // namespace kelvaro::manual
