#include "app/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "system/language.h"

namespace kelvaro::app {
namespace {

// Qt's translation of the language in force, replaced by the next
// installInterfaceTexts.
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

// Kelvaro's own texts follow the interface's language through
// runtime::translated; only Qt's need a translator installed.
bool installInterfaceTexts(runtime::Language language) {
  uninstall(gQtTexts);
  runtime::setInterfaceLanguage(runtime::Language::Chinese);
  if (!runtime::hasTranslation(language)) return false;
  const runtime::LanguageRow& row = runtime::rowOf(language);
  // Qt speaks English by itself.
  if (language != runtime::Language::English) {
    gQtTexts = loadQtTexts(QLocale(row.locale, row.territory));
    if (gQtTexts) QCoreApplication::installTranslator(gQtTexts);
  }
  runtime::setInterfaceLanguage(language);
  return true;
}

}  // namespace kelvaro::app
