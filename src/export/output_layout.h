// How an export arranges its files inside the output folder: flat, all side
// by side (the default), or in the game's own folders, so that the output
// folder can be copied into a map as it is. The choice is the command line's
// --layout or the title strip's menu item, which the program remembers.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/runtime.h"
#include "variants/catalogue.h"

namespace kelvaro::exporting {

using runtime::OutputLayout;

struct LayoutWord {
  OutputLayout layout;
  std::string_view word;  // --layout's word and the remembered setting
};

// Every layout once, the default first.
std::span<const LayoutWord> layoutWords();
std::string_view wordOf(OutputLayout layout);
// None for a word that names no layout.
std::optional<OutputLayout> layoutNamed(const QString& word);

// The folder, relative to the output folder and ending with '/', that holds
// the kind's file; empty in the flat layout.
QString kindSubfolder(const variants::IconVariant& kind, OutputLayout layout);

// The title strip's choice: sets the layout the next exports use and
// remembers it in the settings service, when there is one.
void chooseOutputLayout(runtime::Runtime& rt, OutputLayout layout);
// At start: the remembered layout, or the default when none (or an unknown
// word) was remembered.
void restoreOutputLayout(runtime::Runtime& rt);

}  // namespace kelvaro::exporting
