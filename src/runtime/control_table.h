// The 167 controls of the main window as one declarative table: the board
// builds its models from it and the shell builds its widgets from it.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvaro::runtime {

enum class ControlKind {
  GroupBox,
  Label,
  EditBox,
  Button,
  CheckBox,
  RadioBox,
  ComboBox,
  Canvas,
  PictureBox,
  ShapeBox,
  ImageButton,
  HyperlinkBox,
  OpenDialog,
  SaveDialog,
};

// The click or selection handler a control runs.
enum class Handler {
  None,
  Help,
  Minimise,
  Close,
  Link,
  AuxSwitch,
  ImportBackground,
  ImportOverlay,
  ImportSingle,
  SelectGradient,
  ComposePreliminary,
  ResetWorking,
  AdjustGray,
  AdjustBrighter,
  AdjustDarker,
  AdjustInvert,
  AdjustMirror,
  AdjustFlip,
  AdjustRotate,
  AdjustBlur,
  AdjustSharpen,
  BuildPreviews,
  ExportSelected,
};

enum ControlFlag : unsigned {
  kHidden = 1,
  kDisabled = 2,
  kChecked = 4,
  kCentred = 8,
  kSpinner = 16,
};

// A colour as 0xRRGGBB, or kNone.
using Rgb = std::int64_t;
inline constexpr Rgb kNone = -1;

struct ControlSpec {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;  // empty: the window
  QRect place;              // within the parent
  // Caption or content; combo items separated by '\n'; dialogs: the title.
  std::string_view text;
  Rgb colour;  // text colour; canvases: background; shape boxes: border
  unsigned flags;
  Handler handler;
  // Asset under assets/: picture of a picture box or canvas, or the stem of
  // an image button's "-normal.png" / "-hover.png" pictures.
  std::string_view asset;
  // Canvases: placement setting "0" or "2". Open dialogs: "picture" for the
  // picture filter. Save dialogs: the initial file name.
  std::string_view detail;

  // The colour column as a QColor; black where the row gives none.
  QColor qcolour() const {
    if (colour == kNone) return Qt::black;
    return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
  }
};

// Control names and texts are UTF-8 string views; Qt wants QString.
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::span<const ControlSpec> controlTable();
const ControlSpec* findControl(std::string_view name);

// Place in window coordinates, following the parent chain.
QRect windowPlace(const ControlSpec& control);

}  // namespace kelvaro::runtime
