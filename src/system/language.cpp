#include "system/language.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <array>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>

namespace kelvaro::runtime {
namespace {

// Every language Kelvaro speaks, one row each. A row's language is its place
// in the table; every language but Chinese has translations/kelvaro_<code>.ts.
// A further one is a row such as
//   {Language{2}, "fr", "Français", QLocale::French, QLocale::France},
// clang-format off
constexpr LanguageRow kLanguages[] = {
  {Language::Chinese, "zh", "中文",    QLocale::Chinese, QLocale::China},
  {Language::English, "en", "English", QLocale::English, QLocale::UnitedStates},
};
// clang-format on

constexpr std::size_t kLanguageCount = std::size(kLanguages);

constexpr bool rowsInPlace() {
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    if (static_cast<std::size_t>(kLanguages[i].language) != i) return false;
  }
  return true;
}
static_assert(rowsInPlace(), "a language's row sits at its Language value");

std::atomic<Language> gInterfaceLanguage{Language::Chinese};

// A language outside the table counts as Chinese, the source language.
std::size_t placeOf(Language language) {
  const auto place = static_cast<std::size_t>(language);
  return place < kLanguageCount ? place : 0;
}

// The translation into a language, loaded from :/i18n/kelvaro_<code>.qm (built
// from its .ts) on first use and kept until the process ends: the words of a
// message may be asked for at any moment, also while it exits. Null when the
// build holds none.
const QTranslator* translationInto(Language language) {
  static std::array<std::once_flag, kLanguageCount> loading;
  static std::array<const QTranslator*, kLanguageCount> loaded{};
  const std::size_t place = placeOf(language);
  std::call_once(loading[place], [place] {
    auto* translation = new QTranslator;
    if (translation->load(QStringLiteral(":/i18n/kelvaro_") + toQString(kLanguages[place].code)))
      loaded[place] = translation;
    else
      delete translation;
  });
  return loaded[place];
}

// The translation of `source` (in its plural form for `count` when it is a
// count), or the source itself in Chinese and where the translation has none.
QString lookUp(std::string_view source, Language language, const char* context, int count) {
  const QByteArray key(source.data(), static_cast<qsizetype>(source.size()));
  if (placeOf(language) != 0) {
    if (const QTranslator* translation = translationInto(language)) {
      QString text = translation->translate(context, key.constData(), nullptr, count);
      if (!text.isNull()) return text;
    }
  }
  return QString::fromUtf8(key);
}

}  // namespace

std::span<const LanguageRow> languages() {
  return kLanguages;
}

const LanguageRow& rowOf(Language language) {
  return kLanguages[placeOf(language)];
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

QString translatedInto(std::string_view source, Language language, const char* context) {
  return lookUp(source, language, context, -1);
}

QString translatedCount(std::string_view source, long long count, Language language,
                        const char* context) {
  // Plural rules look at a count's last digits and at whether it is small, so
  // a count past int's range chooses its form as a large one with the same
  // last six digits.
  constexpr long long kLastDigits = 1000000;
  const bool fits =
      count >= std::numeric_limits<int>::min() && count <= std::numeric_limits<int>::max();
  const int chooser = static_cast<int>(
      fits ? count : count % kLastDigits + (count < 0 ? -kLastDigits : kLastDigits));
  return lookUp(source, language, context, chooser)
      .replace(QLatin1String("%n"), QString::number(count));
}

QString translated(std::string_view source) {
  return translatedInto(source, interfaceLanguage());
}

bool hasTranslation(Language language) {
  return placeOf(language) == 0 || translationInto(language) != nullptr;
}

QString localisedName(const QString& relativePath, Language language) {
  if (language == Language::Chinese) return relativePath;
  const QFileInfo file(relativePath);
  const QString folder = file.path() == QLatin1String(".") ? QString() : file.path() + '/';
  return folder + file.completeBaseName() + '.' + toQString(rowOf(language).code) + '.' +
         file.suffix();
}

}  // namespace kelvaro::runtime
