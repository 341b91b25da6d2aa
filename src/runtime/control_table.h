// The 167 controls of the main window as one declarative table: the board
// builds its models from it, the shell builds its widgets from it, and
// control_ids.h names the controls code refers to, checked against it when
// the program is compiled.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

#include "bitmap/adjustment.h"
#include "system/language.h"

namespace kelvaro::runtime {

// A row's kind fixes how its shared columns are read, as the ControlEntry field comments describe.
enum class ControlKind {
  // Every parent the table names is a GroupBox row, so in windowPlace only group offsets add up.
  GroupBox,
  // Static text; the colour column is its text colour.
  Label,
  // In this table, only edit boxes carry kCentred or kSpinner.
  EditBox,
  // Every Button row leaves colour as kNone, so qcolour gives black for it.
  Button,
  // All six check box rows start with kChecked.
  CheckBox,
  // Both radio box rows start with kDisabled.
  RadioBox,
  // The only combo row holds eight items and runs SelectGradient on a choice.
  ComboBox,
  // Its detail column, "0" or "2", matches the numeric values of Placement::NaturalTopLeft and
  // Placement::StretchToFill.
  Canvas,
  // Every PictureBox row, fourteen in all, names a .bmp asset under templates/ and leaves colour
  // as kNone.
  PictureBox,
  // A border around a canvas; the 32 rows are the ones kShapeBoxes lists by layout number.
  ShapeBox,
  // Four rows; the asset column is a stem, not a file name.
  ImageButton,
  // Its text is a document path rather than a caption.
  HyperlinkBox,
  // Like SaveDialog, its place is {0, 0, 0, 0}.
  OpenDialog,
  SaveDialog,
};

// What a control runs: buttons on a click, the combo box on a choice, source
// canvases when a file is dropped on them.
enum class Handler {
  // The default for Action, held by every row that runs nothing.
  None,
  // Help, Minimise and Close belong to the three image buttons at the window's top edge, at x 631,
  // 659 and 687.
  Help,
  Minimise,
  Close,
  // Used by the banner image button "链接按钮"; the hidden hyperlink box "超级链接框1" has None.
  Link,
  // Run by the button "辅助项目开关".
  AuxSwitch,
  // Shared by the canvas "画板1" and the button "选取背景", so dropping a file on that canvas and
  // clicking that button reach the same handler.
  ImportBackground,
  // Shared in the same way by the canvas "画板2" and the button "选取叠加".
  ImportOverlay,
  // Shared by the canvas "画板17" and the button "选取导入".
  ImportSingle,
  // Run by "组合框1" when an item is chosen.
  SelectGradient,
  // Run by "生成初步拼合图象" in the preview area.
  ComposePreliminary,
  // Run by "初始", the first button of the adjustment group.
  ResetWorking,
  // Nine buttons use this handler, each with a different bitmap::Adjustment given through
  // adjust().
  Adjust,
  // Run by "提交调整完毕图象".
  BuildPreviews,
  // Run by "将已选图标保存至".
  ExportSelected,
};

// The handler column: a handler, and for Adjust which of the nine adjustments.
struct Action {
  // Defaults to None, though both constructors set it.
  Handler handler = Handler::None;
  // Read only when handler is Adjust; every other row keeps Gray, so two plain actions with the
  // same handler compare equal.
  bitmap::Adjustment adjustment = bitmap::Adjustment::Gray;

  // Not explicit, so a row can write H::Help in the action column and have it converted.
  constexpr Action(Handler h) : handler(h) {}  // NOLINT: rows name plain handlers
  constexpr Action(Handler h, bitmap::Adjustment a) : handler(h), adjustment(a) {}
  // Compares handler and adjustment together, so adjust(A::Blur) and adjust(A::Invert) are
  // different actions.
  friend constexpr bool operator==(Action, Action) = default;
};

// Lets rows write adjust(A::Blur) instead of naming Handler::Adjust; because it is constexpr, it
// can be used inside the constexpr table.
constexpr Action adjust(bitmap::Adjustment adjustment) {
  return {Handler::Adjust, adjustment};
}

// Bit values combined with |, as in kCentred | kSpinner. The enum is unscoped, so the bits convert
// to the unsigned flags column.
enum ControlFlag : unsigned {
  // Set on "路径编辑框", "超级链接框1" and "名称编辑框".
  kHidden = 1,
  // Set on both radio boxes.
  kDisabled = 2,
  // Set on all six check boxes.
  kChecked = 4,
  // Set on the two edit boxes "编辑框2" and "BLP画质设置编辑框".
  kCentred = 8,
  kSpinner = 16,  // an edit box changed by up-down arrows only, 0 to 100
};

// A colour as 0xRRGGBB, or kNone.
using Rgb = std::int64_t;
// Rgb is a signed 64-bit value, so -1 never equals a real colour, which always lies in 0 to
// 0xFFFFFF.
inline constexpr Rgb kNone = -1;

// Brace-initialised rows fill the fields in declaration order: name, kind, parent, place, text,
// colour, flags, action, asset, detail. Reordering the fields changes how every row is read.
struct ControlEntry {
  // ControlId's lookup takes the first row whose name matches.
  std::string_view name;  // the layout name, the table's key
  ControlKind kind;
  // A name that matches no row makes parentOf return none, so the place is then read as window
  // coordinates.
  std::string_view parent;  // empty: the window
  // Read as QRect(left, top, width, height). For example, "画板17" is at (7, 16) in "分组框25", which
  // is at (32, 18) in "分组框9", which is at (246, 35), so it sits at (285, 69) in the window.
  QRect place;              // within the parent
  // Caption or content; combo items separated by '\n'; dialogs: the title;
  // image buttons, which show pictures: their tooltip. Texts a user reads are
  // marked for translation (runtime::translated shows them); names such as BTN are not.
  std::string_view text;
  // Buttons, dialogs, image buttons and picture boxes leave this as kNone.
  Rgb colour;  // text colour; canvases: background; shape boxes: border
  // A bitwise OR of ControlFlag values, or 0 for none.
  unsigned flags;
  // A bare Handler converts to Action through the implicit constructor.
  Action action;
  // Asset under assets/: picture of a picture box or canvas, or the stem of
  // an image button's "-normal.png" / "-hover.png" pictures.
  std::string_view asset;
  // Canvases: placement setting "0" or "2". Open dialogs: "picture" for the
  // picture filter. Save dialogs: the initial file name.
  std::string_view detail;

  // The colour column as a QColor; black where the row gives none.
  QColor qcolour() const {
    // Rows that give no colour, such as every button, come out black.
    if (colour == kNone) return Qt::black;
    // Each shift takes out one byte: kGreyGreen, 0x80A080, gives red 128, green 160, blue 128.
    return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
  }
};

namespace table {

// The named colours used by the rows; kGreen is 0x008000, half intensity rather than full green.
inline constexpr Rgb kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x008000,
                     kPurple = 0x800080, kTeal = 0x008080, kDarkRed = 0x800000,
                     kDarkGrey = 0x606060, kGrey = 0x808080, kDarkBlue = 0x000080,
                     kGreyGreen = 0x80A080;

using K = ControlKind;
using H = Handler;
using A = bitmap::Adjustment;

// clang-format off
inline constexpr ControlEntry kControls[] = {
    {"帮助按钮", K::ImageButton, "", {631, 1, 30, 30}, "", kNone, 0, H::Help, "button-help", ""},
    {"最小按钮", K::ImageButton, "", {659, 1, 30, 30}, "", kNone, 0, H::Minimise, "button-minimise", ""},
    {"关闭按钮", K::ImageButton, "", {687, 1, 30, 30}, "", kNone, 0, H::Close, "button-close", ""},
    {"路径编辑框", K::EditBox, "", {8, 8, 376, 16}, "", kRed, kHidden, H::None, "", ""},
    {"超级链接框1", K::HyperlinkBox, "", {8, 8, 376, 16}, "docs/guide.html", kNone, kHidden, H::None, "", ""},
    {"名称编辑框", K::EditBox, "", {392, 8, 80, 16}, "", kRed, kHidden, H::None, "", ""},
    {"分组框1", K::GroupBox, "", {6, 35, 242, 111}, QT_TRANSLATE_NOOP("Kelvaro", " 模式A [双图象拼合] "), kRed, 0, H::None, "", ""},
    {"单选框1", K::RadioBox, "", {186, 34, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "单选框"), kRed, kDisabled, H::None, "", ""},
    {"分组框2", K::GroupBox, "", {12, 53, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 背景图象 "), kBlack, 0, H::None, "", ""},
    {"画板1", K::Canvas, "", {19, 69, 64, 64}, "", kGrey, 0, H::ImportBackground, "", "2"},
    {"分组框3", K::GroupBox, "", {88, 53, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 叠加图象 "), kBlack, 0, H::None, "", ""},
    {"画板2", K::Canvas, "", {95, 69, 64, 64}, "", kGrey, 0, H::ImportOverlay, "", "2"},
    {"分组框6", K::GroupBox, "", {164, 53, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 蒙板渐变 "), kBlack, 0, H::None, "", ""},
    {"画板3", K::Canvas, "", {171, 69, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"分组框8", K::GroupBox, "", {6, 151, 242, 59}, QT_TRANSLATE_NOOP("Kelvaro", " 模式A [预选执行区] "), kRed, 0, H::None, "", ""},
    {"选取背景", K::Button, "", {16, 167, 68, 18}, QT_TRANSLATE_NOOP("Kelvaro", "选取背景.."), kNone, 0, H::ImportBackground, "", ""},
    {"选取叠加", K::Button, "", {16, 187, 68, 18}, QT_TRANSLATE_NOOP("Kelvaro", "选取叠加.."), kNone, 0, H::ImportOverlay, "", ""},
    {"标签1", K::Label, "", {94, 165, 140, 21}, QT_TRANSLATE_NOOP("Kelvaro", "请选择设置蒙板渐变模式"), kDarkGrey, 0, H::None, "", ""},
    {"组合框1", K::ComboBox, "分组框8", {85, 35, 148, 20}, QT_TRANSLATE_NOOP("Kelvaro", "从上到下渐变\n从左到右渐变\n从左上到右下渐变\n从右上到左下渐变\n从下到上渐变\n从右到左渐变\n从右下到左上渐变\n从左下到右上渐变"), kNone, 0, H::SelectGradient, "", ""},
    {"分组框9", K::GroupBox, "", {246, 35, 142, 111}, QT_TRANSLATE_NOOP("Kelvaro", "  模式B [单图象加工] "), kBlue, 0, H::None, "", ""},
    {"单选框2", K::RadioBox, "", {379, 34, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "单选框"), kBlue, kDisabled, H::None, "", ""},
    {"分组框25", K::GroupBox, "分组框9", {32, 18, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 导入图象 "), kBlack, 0, H::None, "", ""},
    {"画板17", K::Canvas, "分组框25", {7, 16, 64, 64}, "", kGrey, 0, H::ImportSingle, "", "2"},
    {"分组框24", K::GroupBox, "", {246, 151, 142, 59}, QT_TRANSLATE_NOOP("Kelvaro", " 模式B [预选执行区] "), kBlue, 0, H::None, "", ""},
    {"选取导入", K::Button, "分组框24", {37, 24, 68, 18}, QT_TRANSLATE_NOOP("Kelvaro", "选取导入.."), kNone, 0, H::ImportSingle, "", ""},
    {"分组框26", K::GroupBox, "", {386, 35, 184, 175}, QT_TRANSLATE_NOOP("Kelvaro", " 图象生成及特效预览区 "), kGreen, 0, H::None, "", ""},
    {"分组框7", K::GroupBox, "分组框26", {8, 17, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 初步生成 "), kPurple, 0, H::None, "", ""},
    {"画板4", K::Canvas, "分组框7", {7, 16, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"分组框11", K::GroupBox, "分组框26", {98, 17, 78, 87}, QT_TRANSLATE_NOOP("Kelvaro", " 特效预览 "), kPurple, 0, H::None, "", ""},
    {"画板5", K::Canvas, "分组框11", {7, 16, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"分组框10", K::GroupBox, "分组框26", {8, 109, 78, 56}, QT_TRANSLATE_NOOP("Kelvaro", " 步骤 1 "), kPurple, 0, H::None, "", ""},
    {"生成初步拼合图象", K::Button, "分组框26", {13, 123, 68, 36}, QT_TRANSLATE_NOOP("Kelvaro", "初步完成\n图标样式"), kNone, 0, H::ComposePreliminary, "", ""},
    {"分组框12", K::GroupBox, "分组框26", {99, 109, 78, 56}, QT_TRANSLATE_NOOP("Kelvaro", " 步骤 2 "), kPurple, 0, H::None, "", ""},
    {"提交调整完毕图象", K::Button, "分组框26", {104, 123, 68, 36}, QT_TRANSLATE_NOOP("Kelvaro", "提交确认\n生成图标"), kNone, 0, H::BuildPreviews, "", ""},
    {"链接按钮", K::ImageButton, "", {574, 41, 137, 41}, QT_TRANSLATE_NOOP("Kelvaro", "Kelvaro 使用指南"), kNone, 0, H::Link, "banner", ""},
    {"分组框5", K::GroupBox, "", {568, 87, 144, 123}, QT_TRANSLATE_NOOP("Kelvaro", " 特效设置区 "), kTeal, 0, H::None, "", ""},
    {"初始", K::Button, "分组框5", {6, 15, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "< 重 置 >"), kNone, 0, H::ResetWorking, "", ""},
    {"图象柔化", K::Button, "分组框5", {75, 15, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "柔化模糊"), kNone, 0, adjust(A::Blur), "", ""},
    {"颜色反转", K::Button, "分组框5", {6, 35, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "反色图式"), kNone, 0, adjust(A::Invert), "", ""},
    {"图象锐化", K::Button, "分组框5", {75, 35, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "锐化清晰"), kNone, 0, adjust(A::Sharpen), "", ""},
    {"灰度状态", K::Button, "分组框5", {6, 56, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "灰度图式"), kNone, 0, adjust(A::Gray), "", ""},
    {"正向旋转", K::Button, "分组框5", {75, 56, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "顺时旋转"), kNone, 0, adjust(A::Rotate), "", ""},
    {"增加亮度", K::Button, "分组框5", {5, 77, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "增加亮度"), kNone, 0, adjust(A::Brighter), "", ""},
    {"水平镜像", K::Button, "分组框5", {75, 77, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "水平翻转"), kNone, 0, adjust(A::Flip), "", ""},
    {"降低亮度", K::Button, "分组框5", {6, 98, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "降低亮度"), kNone, 0, adjust(A::Darker), "", ""},
    {"垂直镜像", K::Button, "分组框5", {75, 98, 64, 18}, QT_TRANSLATE_NOOP("Kelvaro", "垂直翻转"), kNone, 0, adjust(A::Mirror), "", ""},
    {"分组框13", K::GroupBox, "", {6, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"分组框14", K::GroupBox, "", {82, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"分组框15", K::GroupBox, "", {158, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"分组框16", K::GroupBox, "", {234, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"分组框17", K::GroupBox, "", {310, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"分组框4", K::GroupBox, "", {386, 210, 78, 87}, "", kNone, 0, H::None, "", ""},
    {"画板11", K::Canvas, "", {12, 224, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"画板12", K::Canvas, "", {88, 224, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"画板14", K::Canvas, "", {164, 224, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"画板13", K::Canvas, "", {240, 224, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"画板15", K::Canvas, "", {316, 224, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"画板16", K::Canvas, "分组框4", {6, 14, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"分组框22", K::GroupBox, "", {6, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"分组框21", K::GroupBox, "", {82, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"分组框20", K::GroupBox, "", {158, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"分组框18", K::GroupBox, "", {234, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"分组框19", K::GroupBox, "", {310, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"分组框23", K::GroupBox, "", {386, 296, 78, 30}, "", kNone, 0, H::None, "", ""},
    {"选择框1", K::CheckBox, "分组框22", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签2", K::Label, "分组框22", {25, 10, 48, 17}, "BTN", kRed, 0, H::None, "", ""},
    {"选择框2", K::CheckBox, "分组框21", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签3", K::Label, "分组框21", {25, 10, 48, 17}, "PASBTN", kRed, 0, H::None, "", ""},
    {"选择框3", K::CheckBox, "分组框20", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签4", K::Label, "分组框20", {25, 10, 57, 17}, "BTNON", kRed, 0, H::None, "", ""},
    {"选择框4", K::CheckBox, "分组框18", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签5", K::Label, "分组框18", {25, 10, 48, 17}, "DIS-3X", kRed, 0, H::None, "", ""},
    {"选择框5", K::CheckBox, "分组框19", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签6", K::Label, "分组框19", {25, 10, 48, 17}, "INFOCARD", kRed, 0, H::None, "", ""},
    {"选择框6", K::CheckBox, "分组框23", {8, 11, 16, 16}, QT_TRANSLATE_NOOP("Kelvaro", "选择框"), kBlack, kChecked, H::None, "", ""},
    {"标签8", K::Label, "分组框23", {25, 10, 48, 17}, "TYPE", kRed, 0, H::None, "", ""},
    {"分组框31", K::GroupBox, "", {472, 210, 240, 36}, "", kNone, 0, H::None, "", ""},
    {"标签9", K::Label, "分组框31", {7, 11, 88, 21}, QT_TRANSLATE_NOOP("Kelvaro", "当前执行状态："), kDarkGrey, 0, H::None, "", ""},
    {"编辑框2", K::EditBox, "分组框31", {95, 12, 138, 18}, QT_TRANSLATE_NOOP("Kelvaro", "当前无任何模式执行"), kRed, kCentred, H::None, "", ""},
    {"分组框32", K::GroupBox, "", {472, 247, 136, 41}, QT_TRANSLATE_NOOP("Kelvaro", " 保存至同名文件夹 "), kDarkRed, 0, H::None, "", ""},
    {"将已选图标保存至", K::Button, "分组框32", {5, 15, 126, 20}, QT_TRANSLATE_NOOP("Kelvaro", "将已勾选图标存至.."), kNone, 0, H::ExportSelected, "", ""},
    {"分组框29", K::GroupBox, "", {606, 247, 106, 41}, QT_TRANSLATE_NOOP("Kelvaro", " 辅助项目选择 "), kTeal, 0, H::None, "", ""},
    {"辅助项目开关", K::Button, "分组框29", {5, 15, 96, 20}, QT_TRANSLATE_NOOP("Kelvaro", "打开辅助项目"), kNone, 0, H::AuxSwitch, "", ""},
    {"分组框30", K::GroupBox, "", {472, 290, 240, 36}, QT_TRANSLATE_NOOP("Kelvaro", " Blp画质 [数值越高 画质越好 容量越大] "), kPurple, 0, H::None, "", ""},
    {"BLP画质提示标签1", K::Label, "分组框30", {8, 15, 180, 17}, QT_TRANSLATE_NOOP("Kelvaro", "默认数据为确保性质比的推荐值："), kDarkGrey, 0, H::None, "", ""},
    {"BLP画质设置编辑框", K::EditBox, "分组框30", {187, 13, 30, 18}, "85", kRed, kCentred | kSpinner, H::None, "", ""},
    {"分组框27", K::GroupBox, "", {6, 331, 706, 87}, " LEVEL UP BTN ", kBlack, 0, H::None, "", ""},
    {"LVBTN1", K::Canvas, "分组框27", {5, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN2", K::Canvas, "分组框27", {75, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN3", K::Canvas, "分组框27", {145, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN4", K::Canvas, "分组框27", {215, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN5", K::Canvas, "分组框27", {285, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN6", K::Canvas, "分组框27", {355, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN7", K::Canvas, "分组框27", {425, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN8", K::Canvas, "分组框27", {495, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN9", K::Canvas, "分组框27", {565, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVBTN10", K::Canvas, "分组框27", {635, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"分组框28", K::GroupBox, "", {6, 418, 706, 87}, " LEVEL UP DISBTN ", kBlack, 0, H::None, "", ""},
    {"LVDISBTN1", K::Canvas, "分组框28", {5, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN2", K::Canvas, "分组框28", {75, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN3", K::Canvas, "分组框28", {145, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN4", K::Canvas, "分组框28", {215, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN5", K::Canvas, "分组框28", {285, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN6", K::Canvas, "分组框28", {355, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN7", K::Canvas, "分组框28", {425, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN8", K::Canvas, "分组框28", {495, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN9", K::Canvas, "分组框28", {565, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"LVDISBTN10", K::Canvas, "分组框28", {635, 15, 64, 64}, "", kGrey, 0, H::None, "", "2"},
    {"编辑框4", K::EditBox, "", {144, 584, 106, 18}, QT_TRANSLATE_NOOP("Kelvaro", "当前无任何模式执行..."), kRed, 0, H::None, "", ""},
    {"编辑框5", K::EditBox, "", {272, 584, 106, 18}, QT_TRANSLATE_NOOP("Kelvaro", "当前无任何模式执行..."), kBlue, 0, H::None, "", ""},
    {"编辑框3", K::EditBox, "", {576, 592, 106, 18}, QT_TRANSLATE_NOOP("Kelvaro", "当前无任何模式执行..."), kGreen, 0, H::None, "", ""},
    {"图片框4", K::PictureBox, "", {421, 592, 64, 64}, "", kNone, 0, H::None, "templates/on.bmp", ""},
    {"图片框5", K::PictureBox, "", {497, 592, 64, 64}, "", kNone, 0, H::None, "templates/infocard.bmp", ""},
    {"画板7", K::Canvas, "", {63, 596, 64, 64}, "", kBlack, 0, H::None, "", "0"},
    {"图片框1", K::PictureBox, "", {185, 600, 64, 64}, "", kNone, 0, H::None, "templates/btn.bmp", ""},
    {"画板6", K::Canvas, "", {129, 603, 55, 55}, "", kBlack, 0, H::None, "", "2"},
    {"画板8", K::Canvas, "", {5, 604, 64, 64}, "", kBlack, 0, H::None, "", "0"},
    {"画板9", K::Canvas, "", {256, 604, 64, 64}, "", kBlack, 0, H::None, "templates/pasbtn-mask.bmp", "0"},
    {"画板10", K::Canvas, "", {336, 604, 64, 64}, "", kBlack, 0, H::None, "templates/disbtn-mask.bmp", "0"},
    {"图片框2", K::PictureBox, "", {568, 612, 64, 64}, "", kNone, 0, H::None, "templates/type.bmp", ""},
    {"画板18", K::Canvas, "", {632, 612, 64, 64}, "", kGreyGreen, 0, H::None, "window/sample-icon.jpg", "2"},
    {"LV1", K::PictureBox, "", {16, 644, 64, 64}, "", kNone, 0, H::None, "templates/level01.bmp", ""},
    {"LV2", K::PictureBox, "", {80, 644, 64, 64}, "", kNone, 0, H::None, "templates/level02.bmp", ""},
    {"LV3", K::PictureBox, "", {144, 644, 64, 64}, "", kNone, 0, H::None, "templates/level03.bmp", ""},
    {"LV4", K::PictureBox, "", {208, 644, 64, 64}, "", kNone, 0, H::None, "templates/level04.bmp", ""},
    {"LV5", K::PictureBox, "", {272, 644, 64, 64}, "", kNone, 0, H::None, "templates/level05.bmp", ""},
    {"LV6", K::PictureBox, "", {336, 644, 64, 64}, "", kNone, 0, H::None, "templates/level06.bmp", ""},
    {"LV7", K::PictureBox, "", {400, 644, 64, 64}, "", kNone, 0, H::None, "templates/level07.bmp", ""},
    {"LV8", K::PictureBox, "", {464, 644, 64, 64}, "", kNone, 0, H::None, "templates/level08.bmp", ""},
    {"LV9", K::PictureBox, "", {528, 644, 64, 64}, "", kNone, 0, H::None, "templates/level09.bmp", ""},
    {"LV10", K::PictureBox, "", {592, 644, 64, 64}, "", kNone, 0, H::None, "templates/level10.bmp", ""},
    {"选取背景通用对话框", K::OpenDialog, "", {0, 0, 0, 0}, QT_TRANSLATE_NOOP("Kelvaro", " 选取背景 "), kNone, 0, H::None, "", "picture"},
    {"选取叠加通用对话框", K::OpenDialog, "", {0, 0, 0, 0}, QT_TRANSLATE_NOOP("Kelvaro", " 选取叠加 "), kNone, 0, H::None, "", "picture"},
    {"选取导入通用对话框", K::OpenDialog, "分组框24", {0, 0, 0, 0}, QT_TRANSLATE_NOOP("Kelvaro", " 选取导入 "), kNone, 0, H::None, "", "picture"},
    {"保存结果通用对话框", K::SaveDialog, "", {0, 0, 0, 0}, QT_TRANSLATE_NOOP("Kelvaro", " 保存结果 "), kNone, 0, H::None, "", "Warcraft3 Ico"},
    {"外形框1", K::ShapeBox, "分组框2", {5, 14, 68, 68}, "", kBlack, 0, H::None, "", ""},
    {"外形框2", K::ShapeBox, "分组框3", {5, 14, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框3", K::ShapeBox, "分组框6", {5, 14, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框4", K::ShapeBox, "分组框25", {5, 14, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框5", K::ShapeBox, "分组框7", {5, 14, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框6", K::ShapeBox, "分组框11", {5, 14, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框7", K::ShapeBox, "分组框13", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框8", K::ShapeBox, "分组框14", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框9", K::ShapeBox, "分组框15", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框10", K::ShapeBox, "分组框16", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框11", K::ShapeBox, "分组框17", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框12", K::ShapeBox, "分组框4", {4, 12, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框13", K::ShapeBox, "分组框27", {3, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框14", K::ShapeBox, "分组框27", {73, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框16", K::ShapeBox, "分组框27", {143, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框15", K::ShapeBox, "分组框27", {213, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框17", K::ShapeBox, "分组框27", {283, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框18", K::ShapeBox, "分组框27", {353, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框19", K::ShapeBox, "分组框27", {423, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框20", K::ShapeBox, "分组框27", {493, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框22", K::ShapeBox, "分组框27", {563, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框21", K::ShapeBox, "分组框27", {633, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框23", K::ShapeBox, "分组框28", {3, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框24", K::ShapeBox, "分组框28", {73, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框25", K::ShapeBox, "分组框28", {143, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框26", K::ShapeBox, "分组框28", {213, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框27", K::ShapeBox, "分组框28", {283, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框28", K::ShapeBox, "分组框28", {353, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框29", K::ShapeBox, "分组框28", {423, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框30", K::ShapeBox, "分组框28", {493, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框31", K::ShapeBox, "分组框28", {563, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
    {"外形框32", K::ShapeBox, "分组框28", {633, 13, 68, 68}, "", kDarkBlue, 0, H::None, "", ""},
};
// clang-format on

}  // namespace table

// Follows the table's length, so adding a row changes this count and, with it, the size of
// kAllControls.
inline constexpr std::size_t kControlCount = std::size(table::kControls);
// Pins the count: adding or removing a row fails compilation until this number is updated.
static_assert(kControlCount == 167);

// A view over the static array, not a copy, so it stays valid for the program's lifetime.
inline std::span<const ControlEntry> controlTable() {
  return table::kControls;
}

}  // namespace kelvaro::runtime
