// How an export arranges its files inside the output folder: flat, all side
// by side (the default), or in the game's own folders, so that the output
// folder can be copied into a map as it is.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "icons/catalogue.h"

namespace kelvaro::output {

enum class Layout { Flat, Game };

struct LayoutWord {
  Layout layout;
  std::string_view word;  // --layout's word and the remembered setting
};

// Every layout once, the default first.
std::span<const LayoutWord> layoutWords();
std::string_view wordOf(Layout layout);
// None for a word that names no layout.
std::optional<Layout> layoutNamed(const QString& word);

// The folder, relative to the output folder and ending with '/', that holds
// the kind's file; empty in the flat layout.
QString kindSubfolder(const icons::IconKind& kind, Layout layout);
// The kind's file relative to the output folder: subfolder, stem, ".blp".
QString kindFilePath(const icons::IconKind& kind, const QString& baseName, Layout layout);

}  // namespace kelvaro::output
