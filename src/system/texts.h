// Every text the user sees from handlers, in one place. The control texts of
// the main window live in the control table, the words of each error code in
// error_texts. Chinese is the source language: texts marked with
// QT_TRANSLATE_NOOP are shown through runtime::translated (context "Kelvaro")
// or, in message boxes, through error_texts (context "Messages"), and
// translated in translations/kelvaro_<code>.ts.
#pragma once

#include <QtGlobal>

namespace kelvaro::texts {

inline constexpr const char* kStatusIdle = QT_TRANSLATE_NOOP("Kelvaro", "当前无任何模式执行");
inline constexpr const char* kStatusModeA = QT_TRANSLATE_NOOP("Kelvaro", "当前执行模式A的操作");
inline constexpr const char* kStatusModeB = QT_TRANSLATE_NOOP("Kelvaro", "当前执行模式B的操作");
inline constexpr const char* kStatusExportStart =
    QT_TRANSLATE_NOOP("Kelvaro", "准备执行Blp格式转换！");
inline constexpr const char* kStatusExportEnd = QT_TRANSLATE_NOOP("Kelvaro", "格式转换任务终止！");
inline constexpr const char* kStatusExportFailed = QT_TRANSLATE_NOOP("Kelvaro", "格式转换失败！");

// An export stopped midway (Ctrl-C, the window closing): nothing was kept.
inline constexpr const char* kStatusExportStopped =
    QT_TRANSLATE_NOOP("Kelvaro", "格式转换已中止，未保留任何文件！");

inline constexpr const char* kAuxOpen = QT_TRANSLATE_NOOP("Kelvaro", "打开辅助项目");
inline constexpr const char* kAuxClose = QT_TRANSLATE_NOOP("Kelvaro", "关闭辅助项目");

// The open dialogs' filter, one entry per reader of the picture library
// after the entry of them all (runtime::pictureFilter); %1 the format's name.
inline constexpr const char* kAllPictures = QT_TRANSLATE_NOOP("Kelvaro", "所有支持的图象类型");
inline constexpr const char* kFormatPictures = QT_TRANSLATE_NOOP("Kelvaro", "%1 图象");

// Why the game shows no DDS texture as an icon, beside a BLP file's faults.
inline constexpr const char* kDdsNotForTheGame =
    QT_TRANSLATE_NOOP("Messages", "DDS 纹理：游戏只读取 BLP1 格式的图标");
inline constexpr const char* kSaveInitialName = "Warcraft3 Ico";

inline constexpr const char* kMainCaption = "Kelvaro";
inline constexpr const char* kHelpCaption = QT_TRANSLATE_NOOP("Kelvaro", " 帮 助");

// Message boxes, put together by error_texts beside the words of the codes
// they carry, in the context of those words.
inline constexpr const char* kErrorTitle = "Kelvaro";
inline constexpr const char* kCannotImport = QT_TRANSLATE_NOOP("Messages", "无法导入图象 %1：%2");
inline constexpr const char* kExportFailed = QT_TRANSLATE_NOOP("Messages", "以下图标未能导出：");
inline constexpr const char* kPasteSourceName = QT_TRANSLATE_NOOP("Messages", "剪贴板中的图象");
// The buttons' names are kept whole on one line: a line break inside one
// would hide which button is meant.
inline constexpr const char* kNoPreviewsYet = QT_TRANSLATE_NOOP(
    "Messages", "还没有生成任何图标，没有可导出的内容。\n请先点击“提交确认\u00A0生成图标”。");
inline constexpr const char* kNoWorkingPicture = QT_TRANSLATE_NOOP(
    "Messages", "还没有可生成图标的图象。\n请先导入图象，再点击“初步完成\u00A0图标样式”。");
inline constexpr const char* kNoModeYet = QT_TRANSLATE_NOOP(
    "Messages",
    "还没有导入任何图象，无法拼合。\n请先在模式A中导入背景与叠加图象，或在模式B中导入一幅图象。");
inline constexpr const char* kGuideNotOpened =
    QT_TRANSLATE_NOOP("Messages", "无法打开使用指南，请在浏览器中打开：\n%1");
inline constexpr const char* kGuideMissing =
    QT_TRANSLATE_NOOP("Messages", "找不到使用指南 %1，程序的安装可能不完整。");

// The title strip's menu.
inline constexpr const char* kGameLayoutItem =
    QT_TRANSLATE_NOOP("Kelvaro", "按游戏目录结构导出 (ReplaceableTextures)");

// The language choice on the same menu speaks both languages, so that a user
// who cannot read the one shown still finds it, and names each language in
// itself (language.cpp); none of it is translated.
inline constexpr const char* kLanguageMenu = "语言 / Language";
inline constexpr const char* kLanguageAtNextStart =
    "Kelvaro 下次启动时将使用所选语言。\nKelvaro will speak the chosen language from its next "
    "start.";

// kelvaro's command line speaks English, as kelvaro-cli does.
inline constexpr const char* kUnknownLanguageOption =
    "kelvaro: --lang %1 names no language Kelvaro speaks (choose from: %2)";
inline constexpr const char* kUnknownLanguageVariable =
    "kelvaro: KELVARO_LANG=%1 names no language Kelvaro speaks (choose from: %2); ignored";
inline constexpr const char* kUnknownStep =
    "kelvaro: --press: '%1' names no button (choose from: %2)";
inline constexpr const char* kTranslationMissing =
    "kelvaro: the %1 texts are missing from this build; the interface stays Chinese";

// Tooltips of the preview canvases (%1: the kinds' names, " / " between) and
// of the quality box, with the sizes the BLP files will have.
inline constexpr const char* kSizeTipKinds =
    QT_TRANSLATE_NOOP("Kelvaro", "%1 — %2 字节（画质 %3）");
inline constexpr const char* kSizeTipKindsUnknown =
    QT_TRANSLATE_NOOP("Kelvaro", "%1 — 无法计算文件大小（画质 %2）");
inline constexpr const char* kSizeTipKindsNotBuilt =
    QT_TRANSLATE_NOOP("Kelvaro", "%1 — 图标尚未生成");
inline constexpr const char* kSizeTipTotal =
    QT_TRANSLATE_NOOP("Kelvaro", "已勾选 %1 个图标，共 %2 字节");
inline constexpr const char* kSizeTipTotalUnknown =
    QT_TRANSLATE_NOOP("Kelvaro", "已勾选 %1 个图标，部分文件大小无法计算");
inline constexpr const char* kSizeTipTotalNotBuilt =
    QT_TRANSLATE_NOOP("Kelvaro", "图标尚未生成，生成后这里显示BLP文件的大小");

// The title strip menu's export into a map: the map dialog (an archive map
// file, or a folder map through the war3map.w3i every map folder holds), the
// status line after it (%1: the map's name) and the tooltip naming the files
// it wrote (%1: the map's path).
inline constexpr const char* kExportIntoMapItem = QT_TRANSLATE_NOOP("Kelvaro", "导出到地图...");
inline constexpr const char* kMapDialogTitle = QT_TRANSLATE_NOOP("Kelvaro", " 选择要放入图标的地图 ");
inline constexpr const char* kMapFilter = QT_TRANSLATE_NOOP(
    "Kelvaro", "地图文件，或文件夹地图中的 war3map.w3i|*.w3x;*.w3m;war3map.w3i");
inline constexpr const char* kStatusMapExportEnd =
    QT_TRANSLATE_N_NOOP("Kelvaro", "已导出 %n 个图标到地图 %1");
inline constexpr const char* kStatusMapNothingTicked =
    QT_TRANSLATE_NOOP("Kelvaro", "没有勾选任何图标，地图未被改动");
inline constexpr const char* kMapFilesTip = QT_TRANSLATE_NOOP("Kelvaro", "写入地图 %1 的文件：");
inline constexpr const char* kCannotExportIntoMap =
    QT_TRANSLATE_NOOP("Messages", "未能导出到地图 %1：%2");

// The frame of the export's message; the reasons are in error_texts.
inline constexpr const char* kExportFolderMissing =
    QT_TRANSLATE_NOOP("Messages", "输出文件夹未能创建");
inline constexpr const char* kExportFailureLine = QT_TRANSLATE_NOOP("Messages", "%1：%2");


// The comforts of a picture tool: undo and redo, copy, the recent pictures,
// the enlarged view of an icon and the list of keyboard shortcuts.
inline constexpr const char* kUndoItem = QT_TRANSLATE_NOOP("Kelvaro", "撤销");
inline constexpr const char* kRedoItem = QT_TRANSLATE_NOOP("Kelvaro", "重做");
inline constexpr const char* kCopyItem = QT_TRANSLATE_NOOP("Kelvaro", "复制工作图片");
inline constexpr const char* kPasteItem = QT_TRANSLATE_NOOP("Kelvaro", "粘贴图片");
inline constexpr const char* kOpenItem = QT_TRANSLATE_NOOP("Kelvaro", "导入图片（模式B）...");
inline constexpr const char* kHelpItem = QT_TRANSLATE_NOOP("Kelvaro", "帮助");
inline constexpr const char* kRecentMenu = QT_TRANSLATE_NOOP("Kelvaro", "最近导入的图片");
inline constexpr const char* kRecentNone = QT_TRANSLATE_NOOP("Kelvaro", "（还没有导入过图片）");
inline constexpr const char* kRecentBackground = QT_TRANSLATE_NOOP("Kelvaro", "%1（模式A 背景）");
inline constexpr const char* kRecentOverlay = QT_TRANSLATE_NOOP("Kelvaro", "%1（模式A 叠加）");
inline constexpr const char* kRecentSingle = QT_TRANSLATE_NOOP("Kelvaro", "%1（模式B）");
inline constexpr const char* kShortcutsTitle = QT_TRANSLATE_NOOP("Kelvaro", "快捷键");
inline constexpr const char* kViewIconShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看预览图标（在预览上双击或按回车）");
inline constexpr const char* kIconViewCaption = QT_TRANSLATE_NOOP("Kelvaro", "图标放大查看");
inline constexpr const char* kIconViewKind = QT_TRANSLATE_NOOP("Kelvaro", "种类：%1");
inline constexpr const char* kIconViewFile = QT_TRANSLATE_NOOP("Kelvaro", "文件：%1");
inline constexpr const char* kIconViewGamePath = QT_TRANSLATE_NOOP("Kelvaro", "游戏中的路径：%1");
inline constexpr const char* kIconViewZoom = QT_TRANSLATE_NOOP("Kelvaro", "放大倍数：");
inline constexpr const char* kCopyIconImage = QT_TRANSLATE_NOOP("Kelvaro", "复制图片");
inline constexpr const char* kCopyGamePath = QT_TRANSLATE_NOOP("Kelvaro", "复制游戏路径");
inline constexpr const char* kSaveIconPng = QT_TRANSLATE_NOOP("Kelvaro", "保存为PNG...");
inline constexpr const char* kCloseIconView = QT_TRANSLATE_NOOP("Kelvaro", "关闭");
inline constexpr const char* kZoomInShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：放大");
inline constexpr const char* kZoomOutShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：缩小");
inline constexpr const char* kCopyIconShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：复制图片");
inline constexpr const char* kCopyPathShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：复制游戏路径");
inline constexpr const char* kSaveIconShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：保存为PNG");
inline constexpr const char* kCloseViewShortcut = QT_TRANSLATE_NOOP("Kelvaro", "放大查看：关闭");
inline constexpr const char* kSaveIconTitle = QT_TRANSLATE_NOOP("Kelvaro", " 保存图标 ");
inline constexpr const char* kPngFilter = QT_TRANSLATE_NOOP("Kelvaro", "PNG图片 (*.png)|*.png");
inline constexpr const char* kSaveIconFailed = QT_TRANSLATE_NOOP("Kelvaro", "未能保存 %1：%2");

}  // namespace kelvaro::texts
