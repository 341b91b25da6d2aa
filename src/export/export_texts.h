// The export's texts for the user, beside the shared ones in runtime/texts.h.
#pragma once

namespace kelvaro::texts {

// The Chinese texts that describeChinese fills in. Each %1 and %2 takes the same arguments as the
// matching English string in describeEnglish; here they are the folder path and the reason.
inline constexpr const char* kExportFolderFailed = "无法创建输出文件夹 %1：%2";
// Passed as the folder message's second argument in place of the system reason when the file error
// is AlreadyExists.
inline constexpr const char* kExportFolderTaken = "同名文件夹过多";
inline constexpr const char* kExportTempFolderFailed = "无法创建临时文件夹";
inline constexpr const char* kExportBmpNotWritten = "无法写入临时位图：%1";
inline constexpr const char* kExportBmpNotRead = "无法读取临时位图：%1";
inline constexpr const char* kExportBmpTooLarge = "位图过大，转换器无法处理";
// %1 receives the quality box's text exactly as typed.
inline constexpr const char* kExportBadQuality = "BLP画质设置“%1”不是整数";
inline constexpr const char* kExportConverterFailed = "BLP转换失败（转换器返回 %1）";
inline constexpr const char* kExportConverterMismatch = "BLP转换结果长度前后不一致（%1）";
inline constexpr const char* kExportBlpNotWritten = "无法写入BLP文件：%1";
inline constexpr const char* kExportFolderMissing = "输出文件夹未能创建";
inline constexpr const char* kExportFailureLine = "%1：%2";

}  // namespace kelvaro::texts
