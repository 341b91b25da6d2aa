// Every control of the main window by one checked id. An id is made only from
// a layout name the control table holds: a misspelt name does not compile.
// Code names controls through these constants and never spells a layout name.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "runtime/control_table.h"

namespace kelvaro::runtime {

// Holds only a row index into table::kControls. Both ways to build an id check the row: the name
// is checked while compiling, and ofRow checks bounds. So entry() never reads past the table.
class ControlId {
 public:
  // Because this is consteval, the name lookup runs while compiling; a name that no row holds
  // reaches the throw in rowNamed, which stops the build. explicit keeps a bare string from
  // turning into an id.
  consteval explicit ControlId(std::string_view layoutName) : row_(rowNamed(layoutName)) {}

  // The id of a table row, for code that walks the whole table.
  static constexpr ControlId ofRow(std::size_t row) {
    // In a constant expression, such as building kAllControls, this throw is a compile error; at
    // run time it surfaces as std::out_of_range.
    if (row >= kControlCount) throw std::out_of_range("no control in that row");
    // The empty Row tag selects the private constructor, so outside code cannot build an id from a
    // raw number without going through this check.
    return ControlId(row, Row{});
  }

  constexpr std::size_t row() const { return row_; }
  // Returns a reference into the static table, so it stays valid for the whole program.
  constexpr const ControlEntry& entry() const { return table::kControls[row_]; }
  constexpr std::string_view layoutName() const { return entry().name; }

  friend constexpr bool operator==(ControlId, ControlId) = default;
  // Both operators compare row_ alone, so ids order by table row and not by name; this ordering is
  // what lets ids key the std::map fields of Board.
  friend constexpr auto operator<=>(ControlId, ControlId) = default;

 private:
  struct Row {};
  constexpr ControlId(std::size_t row, Row) : row_(row) {}

  // A linear scan that returns the first row with that name. For example, "画板1" is the tenth row,
  // so ControlId{"画板1"}.row() is 9.
  static consteval std::size_t rowNamed(std::string_view name) {
    for (std::size_t row = 0; row < kControlCount; ++row) {
      if (table::kControls[row].name == name) return row;
    }
    // Reached only from the consteval constructor, so it never runs in the built program and only
    // makes compilation fail.
    throw "the control table holds no control of this name";
  }

  // The single member, so an id is a cheap value passed by copy throughout.
  std::size_t row_;
};

// Every control, in table order.
inline constexpr auto kAllControls = []<std::size_t... Rows>(std::index_sequence<Rows...>) {
  // The immediately called lambda expands Rows into ofRow(0) through ofRow(kControlCount - 1), so
  // element i holds row i.
  return std::array<ControlId, kControlCount>{ControlId::ofRow(Rows)...};
}
(std::make_index_sequence<kControlCount>{});

// The control a row is placed in, or none for the window itself.
std::optional<ControlId> parentOf(ControlId id);
// Place in window coordinates, following the parent chain.
QRect windowPlace(ControlId id);

}  // namespace kelvaro::runtime

namespace kelvaro::controls {

using runtime::ControlId;

// clang-format off
inline constexpr ControlId kHelpButton{"帮助按钮"};
inline constexpr ControlId kMinimiseButton{"最小按钮"};
inline constexpr ControlId kCloseButton{"关闭按钮"};
// Shares its place {8, 8, 376, 16} with kGuideLink; both rows start hidden.
inline constexpr ControlId kPathBox{"路径编辑框"};
inline constexpr ControlId kGuideLink{"超级链接框1"};
inline constexpr ControlId kNameBox{"名称编辑框"};
inline constexpr ControlId kModeAGroup{"分组框1"};
// The table row is disabled, so the user cannot pick it; only code sets its check state.
inline constexpr ControlId kModeARadio{"单选框1"};
inline constexpr ControlId kBackgroundGroup{"分组框2"};
inline constexpr ControlId kBackgroundCanvas{"画板1"};
inline constexpr ControlId kOverlayGroup{"分组框3"};
inline constexpr ControlId kOverlayCanvas{"画板2"};
inline constexpr ControlId kMaskGroup{"分组框6"};
inline constexpr ControlId kMaskCanvas{"画板3"};
inline constexpr ControlId kModeAActionGroup{"分组框8"};
inline constexpr ControlId kPickBackgroundButton{"选取背景"};
inline constexpr ControlId kPickOverlayButton{"选取叠加"};
inline constexpr ControlId kGradientPrompt{"标签1"};
// Its table text holds eight newline-separated items, so a selection is 0 to 7, or -1 for none. It
// sits inside "分组框8", so its window position is (6 + 85, 151 + 35) = (91, 186).
inline constexpr ControlId kGradientCombo{"组合框1"};
inline constexpr ControlId kModeBGroup{"分组框9"};
inline constexpr ControlId kModeBRadio{"单选框2"};
inline constexpr ControlId kSingleGroup{"分组框25"};
// Nested two groups deep; windowPlace adds both group offsets to its own place.
inline constexpr ControlId kSingleCanvas{"画板17"};
inline constexpr ControlId kModeBActionGroup{"分组框24"};
inline constexpr ControlId kPickSingleButton{"选取导入"};
inline constexpr ControlId kPreviewArea{"分组框26"};
inline constexpr ControlId kPreliminaryGroup{"分组框7"};
inline constexpr ControlId kPreliminaryCanvas{"画板4"};
inline constexpr ControlId kWorkingGroup{"分组框11"};
inline constexpr ControlId kWorkingCanvas{"画板5"};
inline constexpr ControlId kStep1Group{"分组框10"};
// Its parent is the preview area group, not the step 1 group it sits over, so only the preview
// area group's offset is added to its place.
inline constexpr ControlId kComposeButton{"生成初步拼合图象"};
inline constexpr ControlId kStep2Group{"分组框12"};
inline constexpr ControlId kBuildButton{"提交调整完毕图象"};
inline constexpr ControlId kGuideBanner{"链接按钮"};
inline constexpr ControlId kAdjustmentGroup{"分组框5"};
inline constexpr ControlId kResetButton{"初始"};
inline constexpr ControlId kBlurButton{"图象柔化"};
inline constexpr ControlId kInvertButton{"颜色反转"};
inline constexpr ControlId kSharpenButton{"图象锐化"};
inline constexpr ControlId kGrayButton{"灰度状态"};
inline constexpr ControlId kRotateButton{"正向旋转"};
inline constexpr ControlId kBrighterButton{"增加亮度"};
inline constexpr ControlId kFlipButton{"水平镜像"};
inline constexpr ControlId kDarkerButton{"降低亮度"};
inline constexpr ControlId kMirrorButton{"垂直镜像"};
inline constexpr ControlId kBtnPreviewGroup{"分组框13"};
inline constexpr ControlId kPasbtnPreviewGroup{"分组框14"};
inline constexpr ControlId kBtnOnPreviewGroup{"分组框15"};
inline constexpr ControlId kDisbtnPreviewGroup{"分组框16"};
inline constexpr ControlId kInfocardPreviewGroup{"分组框17"};
inline constexpr ControlId kTypePreviewGroup{"分组框4"};
inline constexpr ControlId kBtnPreview{"画板11"};
inline constexpr ControlId kPasbtnPreview{"画板12"};
inline constexpr ControlId kBtnOnPreview{"画板14"};
inline constexpr ControlId kDisbtnPreview{"画板13"};
inline constexpr ControlId kInfocardPreview{"画板15"};
inline constexpr ControlId kTypePreview{"画板16"};
inline constexpr ControlId kBtnTickGroup{"分组框22"};
inline constexpr ControlId kPasbtnTickGroup{"分组框21"};
inline constexpr ControlId kBtnOnTickGroup{"分组框20"};
inline constexpr ControlId kDisTickGroup{"分组框18"};
inline constexpr ControlId kInfocardTickGroup{"分组框19"};
inline constexpr ControlId kTypeTickGroup{"分组框23"};
// Starts checked, as do the other five check boxes of this row.
inline constexpr ControlId kBtnCheck{"选择框1"};
inline constexpr ControlId kBtnLabel{"标签2"};
inline constexpr ControlId kPasbtnCheck{"选择框2"};
inline constexpr ControlId kPasbtnLabel{"标签3"};
inline constexpr ControlId kBtnOnCheck{"选择框3"};
inline constexpr ControlId kBtnOnLabel{"标签4"};
inline constexpr ControlId kDisCheck{"选择框4"};
inline constexpr ControlId kDisLabel{"标签5"};
inline constexpr ControlId kInfocardCheck{"选择框5"};
inline constexpr ControlId kInfocardLabel{"标签6"};
inline constexpr ControlId kTypeCheck{"选择框6"};
inline constexpr ControlId kTypeLabel{"标签8"};
inline constexpr ControlId kStatusGroup{"分组框31"};
inline constexpr ControlId kStatusCaption{"标签9"};
// Starts with its table text, shown centred.
inline constexpr ControlId kStatusBox{"编辑框2"};
inline constexpr ControlId kExportGroup{"分组框32"};
inline constexpr ControlId kExportButton{"将已选图标保存至"};
inline constexpr ControlId kAuxGroup{"分组框29"};
inline constexpr ControlId kAuxSwitch{"辅助项目开关"};
inline constexpr ControlId kQualityGroup{"分组框30"};
inline constexpr ControlId kQualityCaption{"BLP画质提示标签1"};
// Flagged as a spinner and starts at "85".
inline constexpr ControlId kQualityBox{"BLP画质设置编辑框"};
inline constexpr ControlId kLevelGroup{"分组框27"};
inline constexpr ControlId kDisabledLevelGroup{"分组框28"};
inline constexpr ControlId kSpareBox4{"编辑框4"};
inline constexpr ControlId kSpareBox5{"编辑框5"};
inline constexpr ControlId kNameCarrierBox{"编辑框3"};
inline constexpr ControlId kOnFrame{"图片框4"};
inline constexpr ControlId kInfocardFrame{"图片框5"};
// Placement "0" draws its picture unscaled from the top-left, where most canvases use "2" and
// stretch.
inline constexpr ControlId kShrunkCanvas{"画板7"};
inline constexpr ControlId kBtnFrame{"图片框1"};
// At 55 by 55 it is the only canvas that is not 64 by 64.
inline constexpr ControlId kShrinkSourceCanvas{"画板6"};
inline constexpr ControlId kScratchCanvas{"画板8"};
// This canvas and kDisbtnMaskCanvas start with a template asset and use placement "0".
inline constexpr ControlId kPasbtnMaskCanvas{"画板9"};
inline constexpr ControlId kDisbtnMaskCanvas{"画板10"};
inline constexpr ControlId kTypeFrame{"图片框2"};
// Starts with a .jpg asset over a grey-green background and stretches it to fill.
inline constexpr ControlId kSampleIconCanvas{"画板18"};
// Each of the four dialog rows has place {0, 0, 0, 0}. Its text is the title, and the three open
// dialogs carry detail "picture".
inline constexpr ControlId kBackgroundDialog{"选取背景通用对话框"};
inline constexpr ControlId kOverlayDialog{"选取叠加通用对话框"};
inline constexpr ControlId kSingleDialog{"选取导入通用对话框"};
// Its detail column holds the initial file name.
inline constexpr ControlId kSaveDialog{"保存结果通用对话框"};

// The level icons BTNLV1 to BTNLV10.
inline constexpr std::array<ControlId, 10> kLevelPreviews{{
    ControlId{"LVBTN1"},
    ControlId{"LVBTN2"},
    ControlId{"LVBTN3"},
    ControlId{"LVBTN4"},
    ControlId{"LVBTN5"},
    ControlId{"LVBTN6"},
    ControlId{"LVBTN7"},
    ControlId{"LVBTN8"},
    ControlId{"LVBTN9"},
    ControlId{"LVBTN10"},
}};
// The disabled level icons DISBTNLV1 to DISBTNLV10.
inline constexpr std::array<ControlId, 10> kDisabledLevelPreviews{{
    ControlId{"LVDISBTN1"},
    ControlId{"LVDISBTN2"},
    ControlId{"LVDISBTN3"},
    ControlId{"LVDISBTN4"},
    ControlId{"LVDISBTN5"},
    ControlId{"LVDISBTN6"},
    ControlId{"LVDISBTN7"},
    ControlId{"LVDISBTN8"},
    ControlId{"LVDISBTN9"},
    ControlId{"LVDISBTN10"},
}};
// The level frames 1 to 10, each with its numeral badge.
inline constexpr std::array<ControlId, 10> kLevelFrames{{
    ControlId{"LV1"},
    ControlId{"LV2"},
    ControlId{"LV3"},
    ControlId{"LV4"},
    ControlId{"LV5"},
    ControlId{"LV6"},
    ControlId{"LV7"},
    ControlId{"LV8"},
    ControlId{"LV9"},
    ControlId{"LV10"},
}};
// The borders drawn around the canvases, by their layout number.
inline constexpr std::array<ControlId, 32> kShapeBoxes{{
    ControlId{"外形框1"},
    ControlId{"外形框2"},
    ControlId{"外形框3"},
    ControlId{"外形框4"},
    ControlId{"外形框5"},
    ControlId{"外形框6"},
    ControlId{"外形框7"},
    ControlId{"外形框8"},
    ControlId{"外形框9"},
    ControlId{"外形框10"},
    ControlId{"外形框11"},
    ControlId{"外形框12"},
    ControlId{"外形框13"},
    ControlId{"外形框14"},
    ControlId{"外形框15"},
    ControlId{"外形框16"},
    ControlId{"外形框17"},
    ControlId{"外形框18"},
    ControlId{"外形框19"},
    ControlId{"外形框20"},
    ControlId{"外形框21"},
    ControlId{"外形框22"},
    ControlId{"外形框23"},
    ControlId{"外形框24"},
    ControlId{"外形框25"},
    ControlId{"外形框26"},
    ControlId{"外形框27"},
    ControlId{"外形框28"},
    ControlId{"外形框29"},
    ControlId{"外形框30"},
    ControlId{"外形框31"},
    ControlId{"外形框32"},
}};
// clang-format on

}  // namespace kelvaro::controls
