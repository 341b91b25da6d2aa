#include "system/language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <atomic>

#include "system/texts.h"

namespace kelvaro::runtime {
namespace {

constexpr LanguageRow kLanguages[] = {
    {Language::Chinese, "zh", texts::kChineseName, QLocale::Chinese, QLocale::China},
    {Language::English, "en", texts::kEnglishName, QLocale::English, QLocale::UnitedStates},
};

std::atomic<Language> gInterfaceLanguage{Language::Chinese};

}  // namespace

std::span<const LanguageRow> languages() {
  return kLanguages;
}

const LanguageRow& rowOf(Language language) {
  return *std::find_if(std::begin(kLanguages), std::end(kLanguages),
                       [language](const LanguageRow& row) { return row.language == language; });
}

std::optional<Language> languageNamed(const QString& name) {
  // The language part of a locale name: before the territory and the encoding.
  const QString code = name.section(QRegularExpression(QStringLiteral("[_.@-]")), 0, 0).toLower();
  for (const LanguageRow& row : kLanguages) {
    if (code == toQString(row.code)) return row.language;
  }
  return std::nullopt;
}

QString languageCodes() {
  QStringList codes;
  for (const LanguageRow& row : kLanguages) codes << toQString(row.code);
  return codes.join(QStringLiteral(", "));
}

LanguageChoice chooseLanguage(const LanguageSources& sources) {
  LanguageChoice choice;
  if (sources.option) {
    if (const auto language = languageNamed(*sources.option)) {
      choice.language = *language;
      return choice;
    }
    choice.badOption = sources.option;
  }
  if (sources.environment && !sources.environment->isEmpty()) {
    if (const auto language = languageNamed(*sources.environment)) {
      choice.language = *language;
      return choice;
    }
    choice.badEnvironment = sources.environment;
  }
  // A setting written by hand that names no language is as good as none.
  choice.language = languageNamed(sources.saved).value_or(Language::Chinese);
  return choice;
}

QString languageKey() {
  return QStringLiteral("interface/language");
}

Language interfaceLanguage() {
  return gInterfaceLanguage.load();
}

void setInterfaceLanguage(Language language) {
  gInterfaceLanguage.store(language);
}

QString translated(std::string_view source) {
  const QByteArray key(source.data(), static_cast<qsizetype>(source.size()));
  return QCoreApplication::translate(kTextContext, key.constData());
}

QString localisedName(const QString& relativePath, Language language) {
  if (language == Language::Chinese) return relativePath;
  const QFileInfo file(relativePath);
  const QString folder = file.path() == QLatin1String(".") ? QString() : file.path() + '/';
  return folder + file.completeBaseName() + '.' + toQString(rowOf(language).code) + '.' +
         file.suffix();
}

}  // namespace kelvaro::runtime
