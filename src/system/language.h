// The language the interface speaks. Chinese is the source language: the
// tables hold Chinese texts marked with QT_TRANSLATE_NOOP, and a further
// language is one translations/kelvaro_<code>.ts file plus a row below.
// The words of error codes carry their English in error_texts instead.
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

enum class Language { Chinese, English };

// The context every marked text is translated in.
inline constexpr const char* kTextContext = "Kelvaro";

struct LanguageRow {
  Language language;
  std::string_view code;  // --lang, KELVARO_LANG, the setting, file names
  const char* ownName;    // the language named in itself, for the menu
  QLocale::Language locale;
  QLocale::Territory territory;
};

std::span<const LanguageRow> languages();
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

// A marked text of the tables in the interface's language.
QString translated(std::string_view source);

// A shipped file in the interface's language: "docs/guide.html" becomes
// "docs/guide.en.html" in English. Files without text have no such twin;
// callers fall back to the plain name when the twin is missing.
QString localisedName(const QString& relativePath, Language language);

}  // namespace kelvaro::runtime
