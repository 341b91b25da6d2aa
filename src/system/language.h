// The languages Kelvaro speaks and the one lookup of every word a user reads.
// Chinese is the source language: the texts are Chinese wherever they are
// kept, marked with QT_TRANSLATE_NOOP, and each other language is one
// translations/kelvaro_<code>.ts file plus its row in language.cpp.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

namespace kelvaro::runtime {

// Names and texts in our tables are UTF-8 string views; Qt wants QString.
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A language is its row's place in languages(). Chinese, the source, and
// English, which the command lines print, are named because code speaks of
// them; a further language is a further row and needs no name here.
enum class Language : int { Chinese = 0, English = 1 };

// The context the window's marked texts are translated in.
inline constexpr const char* kTextContext = "Kelvaro";

struct LanguageRow {
  Language language;      // its place in the table
  std::string_view code;  // --lang, KELVARO_LANG, the setting, file names
  const char* ownName;    // the language named in itself, for the menu
  QLocale::Language locale;
  QLocale::Territory territory;
};

std::span<const LanguageRow> languages();
// The row of a language of the table; Chinese's for any other value.
const LanguageRow& rowOf(Language language);

// "en", "EN", "en_GB.UTF-8", "zh-CN" name their language; anything else none.
std::optional<Language> languageNamed(const QString& name);
// "zh, en": the codes the command line takes.
QString languageCodes();

// Where the choice came from, strongest first: the command line's --lang,
// then KELVARO_LANG, then the remembered choice; Chinese without any.
struct LanguageSources {
  std::optional<QString> option;
  std::optional<QString> environment;
  QString saved;  // empty when never chosen
};

struct LanguageChoice {
  Language language = Language::Chinese;
  // The stronger sources that named no language, ignored on the way down
  // ("--lang" or "KELVARO_LANG"), so the caller can say so.
  std::optional<QString> badOption;
  std::optional<QString> badEnvironment;
};

LanguageChoice chooseLanguage(const LanguageSources& sources);

// The settings key of the remembered choice.
QString languageKey();

// The language of this run, Chinese until set; message boxes and localised
// files follow it, the marked texts follow the installed translation.
Language interfaceLanguage();
void setInterfaceLanguage(Language language);

// A marked text in `language`: Chinese gives the source itself, another
// language its translation from translations/kelvaro_<code>.ts as built into
// the program, or the source where that file has none. Any language at any
// time, whatever the interface speaks: the command lines print English while
// the window speaks the chosen language. Each language's translation is
// loaded once, on its first use, and needs no QCoreApplication.
QString translatedInto(std::string_view source, Language language,
                       const char* context = kTextContext);
// A marked text with a count ("%n 字节"), in the plural form the language
// gives `count`, with %n replaced by the count's digits.
QString translatedCount(std::string_view source, long long count, Language language,
                        const char* context = kTextContext);
// A marked text of the window in the interface's language.
QString translated(std::string_view source);

// Whether this build holds the translation into `language`; Chinese, the
// source, needs none.
bool hasTranslation(Language language);

// A shipped file in the interface's language: "docs/guide.html" becomes
// "docs/guide.en.html" in English. Files without text have no such twin;
// callers fall back to the plain name when the twin is missing.
QString localisedName(const QString& relativePath, Language language);

}  // namespace kelvaro::runtime
