// Every text the user sees from handlers, in one place. The control texts of
// the main window live in the control table.
#pragma once

namespace kelvaro::texts {

inline constexpr const char* kStatusIdle = "当前无任何模式执行";
inline constexpr const char* kStatusModeA = "当前执行模式A的操作";
inline constexpr const char* kStatusModeB = "当前执行模式B的操作";
inline constexpr const char* kStatusExportStart = "准备执行Blp格式转换！";
inline constexpr const char* kStatusExportEnd = "格式转换任务终止！";
inline constexpr const char* kStatusExportFailed = "格式转换失败！";

// An export stopped midway (Ctrl-C, the window closing): nothing was kept.
inline constexpr const char* kStatusExportStopped = "格式转换已中止，未保留任何文件！";

inline constexpr const char* kAuxOpen = "打开辅助项目";
inline constexpr const char* kAuxClose = "关闭辅助项目";

inline constexpr const char* kPictureFilter =
    "所有支持的图象类型|*.bmp;*.jpg;*.png|BMP图象(*.bmp)|*.bmp|JPG图象(*.jpg)|*.jpg|PNG图象(*.png)|"
    "*.png";
inline constexpr const char* kSaveInitialName = "Warcraft3 Ico";

inline constexpr const char* kMainCaption = "Kelvaro";
inline constexpr const char* kHelpCaption = " 帮 助";

// Message boxes.
inline constexpr const char* kErrorTitle = "Kelvaro";
inline constexpr const char* kCannotImport = "无法导入图象 %1：%2";
inline constexpr const char* kExportFailed = "以下图标未能导出：";
inline constexpr const char* kPasteSourceName = "剪贴板中的图象";

// Why an icon kind could not be exported.
inline constexpr const char* kExportFolderFailed = "无法创建输出文件夹 %1：%2";
inline constexpr const char* kExportFolderTaken = "同名文件夹过多";
inline constexpr const char* kExportTempFolderFailed = "无法创建临时文件夹";
inline constexpr const char* kExportBmpNotWritten = "无法写入临时位图：%1";
inline constexpr const char* kExportBmpNotRead = "无法读取临时位图：%1";
inline constexpr const char* kExportBmpTooLarge = "位图过大，转换器无法处理";
inline constexpr const char* kExportBadQuality = "BLP画质设置“%1”不是整数";
inline constexpr const char* kExportConverterFailed = "BLP转换失败（转换器返回 %1）";
inline constexpr const char* kExportConverterMismatch = "BLP转换结果长度前后不一致（%1）";
inline constexpr const char* kExportBlpNotWritten = "无法写入BLP文件：%1";
inline constexpr const char* kExportFolderMissing = "输出文件夹未能创建";
inline constexpr const char* kExportFailureLine = "%1：%2";

}  // namespace kelvaro::texts
