#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "runtime/control_table.h"

namespace kelvaro::app {
namespace {

// The translators of the language in force, replaced as a whole by the next
// installInterfaceTexts.
QPointer<QTranslator> gOwnTexts;
QPointer<QTranslator> gQtTexts;

void uninstall(QPointer<QTranslator>& translator) {
  if (translator.isNull()) return;
  QCoreApplication::removeTranslator(translator);
  delete translator.data();
}

QTranslator* loadQtTexts(const QLocale& locale) {
  // Beside the program first (a self-contained install), then Qt's own folder.
  const QString folders[] = {QCoreApplication::applicationDirPath() + "/translations",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  auto* translator = new QTranslator(QCoreApplication::instance());
  for (const QString& folder : folders) {
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
      return translator;
  }
  delete translator;
  return nullptr;
}

}  // namespace

bool installQtTexts(const QLocale& locale) {
  QTranslator* translator = loadQtTexts(locale);
  return translator != nullptr && QCoreApplication::installTranslator(translator);
}

bool installInterfaceTexts(runtime::Language language) {
  uninstall(gOwnTexts);
  uninstall(gQtTexts);
  runtime::setInterfaceLanguage(runtime::Language::Chinese);
  const runtime::LanguageRow& row = runtime::rowOf(language);
  // Chinese is the source language: its texts are the tables' own.
  if (language != runtime::Language::Chinese) {
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QStringLiteral(":/i18n/kelvaro_") + runtime::toQString(row.code))) {
      delete own;
      return false;
    }
    QCoreApplication::installTranslator(own);
    gOwnTexts = own;
  }
  // Qt speaks English by itself and ships no translation into it.
  if (language != runtime::Language::English) {
    gQtTexts = loadQtTexts(QLocale(row.locale, row.territory));
    if (gQtTexts) QCoreApplication::installTranslator(gQtTexts);
  }
  runtime::setInterfaceLanguage(language);
  return true;
}

}  // namespace kelvaro::app
