#include "system/error_texts.h"

#include <QDir>
#include <QStringList>
#include <cstddef>

#include "blp/pixels.h"
#include "system/texts.h"

namespace kelvaro::runtime {
namespace {

template <class Code>
struct Row {
  Code code;
  Words words;
};

// Rows in the enum's order, one per code from `first` to `last`: checked at
// compile time, so a code cannot lose its words unnoticed.
template <class Code, std::size_t N>
constexpr bool coversInOrder(const Row<Code> (&table)[N], Code first, Code last) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<int>(table[i].code) != static_cast<int>(first) + static_cast<int>(i))
      return false;
  }
  return table[N - 1].code == last;
}

constexpr Words kUnknownError{"unknown error", "未知错误"};

template <class Code, std::size_t N>
QString lookUp(const Row<Code> (&table)[N], Code code, Language language) {
  for (const Row<Code>& row : table) {
    if (row.code == code) return row.words.in(language);
  }
  return kUnknownError.in(language);
}

// clang-format off
constexpr Row<FileErrorCode> kFileWords[] = {
  {FileErrorCode::NotFound,      {"no such file",                             "文件不存在"}},
  {FileErrorCode::NotAFile,      {"not a regular file",                       "不是普通文件"}},
  {FileErrorCode::ReadFailed,    {"cannot read the file",                     "无法读取文件"}},
  {FileErrorCode::TooLarge,      {"file too large",                           "文件过大"}},
  {FileErrorCode::AlreadyExists, {"file exists (use --force to replace it)",  "同名文件已存在，未覆盖"}},
  {FileErrorCode::FolderMissing, {"its folder does not exist",                "目标文件夹不存在"}},
  {FileErrorCode::WriteFailed,   {"cannot write the file",                    "无法写入文件（磁盘已满或无写入权限）"}},
  {FileErrorCode::RenameFailed,  {"cannot move the finished file into place", "无法完成文件写入"}},
  {FileErrorCode::NameNotUtf8,   {"its name is not UTF-8, and only UTF-8 names can be opened", "文件名不是 UTF-8 编码，无法打开"}},
  {FileErrorCode::LinkLoop,      {"its symbolic links lead round in a circle",  "符号链接循环指向自身"}},
  {FileErrorCode::IsAFolder,     {"a folder of that name is there",           "该位置是一个文件夹"}},
};

// The picture library says each reason in English (picture::englishWords);
// here is its Chinese.
constexpr Row<ImportError> kImportWords[] = {
  {ImportError::CannotOpen,         {"", "无法打开文件"}},
  {ImportError::ReadFailed,         {"", "无法读取文件"}},
  {ImportError::EmptyFile,          {"", "文件为空"}},
  {ImportError::UnknownFormat,      {"", "不是 BMP、JPG、PNG、TGA 或 BLP 图象"}},
  {ImportError::BadHeader,          {"", "图象文件头已损坏"}},
  {ImportError::Truncated,          {"", "图象数据不完整"}},
  {ImportError::Corrupt,            {"", "图象数据已损坏"}},
  {ImportError::TooLarge,           {"", "图象过大（每边最多 16384 像素）"}},
  {ImportError::NeedsTooMuchMemory, {"", "解码此图象所需内存超出限制"}},
  {ImportError::Jpeg12Bit,          {"", "不支持 12 位 JPEG"}},
  {ImportError::JpegProcess,        {"", "不支持无损或分层编码的 JPEG"}},
  {ImportError::BlpVersion,         {"", "只读取 BLP1 纹理"}},
  {ImportError::BlpSides,           {"", "BLP 纹理每边须为 1 到 4096 像素"}},
  {ImportError::TgaColourMapStart,  {"", "不支持调色板不从第 0 项开始的 TGA"}},
  {ImportError::EncodeFailed,       {"", "无法编码图象"}},
  {ImportError::NoPicture,          {"", "没有可导入的图象"}},
};

constexpr Row<ExportErrorCode> kExportWords[] = {
  {ExportErrorCode::FolderNotMade,     {"cannot create the output folder '%1': %2",                   "无法创建输出文件夹 %1：%2"}},
  {ExportErrorCode::TempFolderNotMade, {"cannot create a temporary folder in '%1': %2",               "无法在 %1 中创建临时文件夹：%2"}},
  {ExportErrorCode::BmpNotWritten,     {"cannot write the temporary BMP: %1",                         "无法写入临时位图：%1"}},
  {ExportErrorCode::BmpNotRead,        {"cannot read the temporary BMP back: %1",                     "无法读取临时位图：%1"}},
  {ExportErrorCode::BmpTooLarge,       {"the snapshot is too large for the converter",                "位图过大，转换器无法处理"}},
  {ExportErrorCode::BadQuality,        {"quality '%1' is not a whole number",                         "BLP画质设置“%1”不是整数"}},
  {ExportErrorCode::ConverterFailed,   {"the BLP converter failed (%1)",                              "BLP转换失败（转换器返回 %1）"}},
  {ExportErrorCode::ConverterMismatch, {"the BLP converter filled another size than it announced (%1)", "BLP转换结果长度前后不一致（%1）"}},
  {ExportErrorCode::BlpNotWritten,     {"cannot write the BLP file: %1",                              "无法写入BLP文件：%1"}},
  {ExportErrorCode::OverBudget,        {"does not fit in %1 even at quality 0 (%2)",                  "画质降到 0 仍超出 %1 字节的上限（%2 字节）"}},
};

constexpr Row<blp::BlpError> kBlpWords[] = {
  {blp::BlpError::NotBmp,           {"not a BMP file",                                         "不是 BMP 文件"}},
  {blp::BlpError::UnsupportedBmp,   {"unsupported BMP variant (only 24/32-bit uncompressed)", "不支持的 BMP 格式（只支持未压缩的 24 位或 32 位）"}},
  {blp::BlpError::BadBmpHeader,     {"inconsistent BMP header",                                "BMP 文件头前后矛盾"}},
  {blp::BlpError::BadDimensions,    {"width or height outside 1..%1",                          "宽或高不在 1 至 %1 之间"}},
  {blp::BlpError::Truncated,        {"truncated data",                                         "数据不完整"}},
  {blp::BlpError::JpegFailed,       {"JPEG data is corrupt",                                   "JPEG 数据已损坏"}},
  {blp::BlpError::UnsupportedJpeg,  {"unsupported JPEG variant",                               "不支持的 JPEG 格式"}},
  {blp::BlpError::JpegSizeMismatch, {"JPEG frame size differs from the mip level size",        "JPEG 帧尺寸与该级 mip 尺寸不符"}},
  {blp::BlpError::NotBlp,           {"not a BLP1 file",                                        "不是 BLP1 文件"}},
  {blp::BlpError::BadHeader,        {"invalid BLP header",                                     "BLP 文件头无效"}},
  {blp::BlpError::TooLarge,         {"output too large",                                       "输出过大"}},
  {blp::BlpError::OutOfMemory,      {"out of memory",                                          "内存不足"}},
  {blp::BlpError::UnsupportedMode,  {"unsupported conversion mode",                            "不支持的转换模式"}},
  {blp::BlpError::BadArgument,      {"missing or empty source",                                "源数据缺失或为空"}},
};

constexpr Row<blp::BlpFault> kBlpFaultWords[] = {
  {blp::BlpFault::ShortHeader,         {"the file ends inside its header",                          "文件在文件头内就已结束"}},
  {blp::BlpFault::OtherVersion,        {"BLP%1: only BLP1 is read here",                            "BLP%1：此处只读取 BLP1"}},
  {blp::BlpFault::BadDimensions,       {"width or height outside 1..%1",                            "宽或高不在 1 至 %1 之间"}},
  {blp::BlpFault::BadAlphaBits,        {"%1 alpha bits are not allowed for this content",           "此内容不允许 %1 位 alpha"}},
  {blp::BlpFault::SharedHeaderTooLong, {"the shared JPEG header is %1 bytes, over the game's 624",  "共享 JPEG 头为 %1 字节，超过游戏的上限 624 字节"}},
  {blp::BlpFault::SharedHeaderOutside, {"the shared JPEG header runs past the end of the file",     "共享 JPEG 头超出文件末尾"}},
  {blp::BlpFault::LevelOutside,        {"mip level %1 runs past the end of the file",               "第 %1 级 mip 超出文件末尾"}},
  {blp::BlpFault::LevelMissing,        {"mip level %1 of the claimed chain is missing",             "mip 链缺少第 %1 级"}},
  {blp::BlpFault::LevelUndecodable,    {"mip level %1 cannot be decoded: %2",                       "第 %1 级 mip 无法解码：%2"}},
};

constexpr Row<bitmap::BitmapError> kBitmapWords[] = {
  {bitmap::BitmapError::TooShortForHeader,       {"shorter than the 54-byte header",                  "短于 54 字节的文件头"}},
  {bitmap::BitmapError::NotUncompressed24Bit,    {"not an uncompressed 24-bit BMP",                   "不是未压缩的 24 位 BMP"}},
  {bitmap::BitmapError::NotPlainLayout,          {"not a BMP with the plain 54-byte header",          "不是 54 字节标准文件头的 BMP"}},
  {bitmap::BitmapError::BadDimensions,           {"width or height not positive",                     "宽或高不是正数"}},
  {bitmap::BitmapError::DimensionsTooLarge,      {"width or height over %1 pixels",                   "宽或高超过 %1 像素"}},
  {bitmap::BitmapError::BadImageSize,            {"image size not a positive multiple of the height", "图象数据大小不是高度的正整数倍"}},
  {bitmap::BitmapError::RowsTooShortForWidth,    {"rows too short for the width",                     "行长度容不下图象宽度"}},
  {bitmap::BitmapError::TooShortForRows,         {"truncated pixel data",                             "像素数据不完整"}},
  {bitmap::BitmapError::NoPixelBytes,            {"picture has no pixel bytes",                       "图象没有像素数据"}},
  {bitmap::BitmapError::PartnerShorterThanFirst, {"overlay or mask shorter than the first picture",   "叠加图或遮罩短于第一张图象"}},
};
// clang-format on

static_assert(coversInOrder(kFileWords, FileErrorCode::NotFound, FileErrorCode::IsAFolder));
static_assert(coversInOrder(kImportWords, ImportError::CannotOpen, ImportError::NoPicture));
static_assert(coversInOrder(kExportWords, ExportErrorCode::FolderNotMade,
                            ExportErrorCode::OverBudget));
static_assert(coversInOrder(kBlpFaultWords, blp::BlpFault::ShortHeader,
                            blp::BlpFault::LevelUndecodable));
static_assert(coversInOrder(kBlpWords, blp::BlpError::NotBmp, blp::BlpError::BadArgument));
static_assert(coversInOrder(kBitmapWords, bitmap::BitmapError::TooShortForHeader,
                            bitmap::BitmapError::PartnerShorterThanFirst));
static_assert(static_cast<int>(blp::BlpError::NotBmp) == 1, "PicConv's codes start at -1");

// How the parts of a message join in each language.
constexpr Words kWithSystemReason{"%1: %2", "%1（%2）"};
constexpr Words kCodeAndMeaning{"%1, %2", "%1，%2"};
constexpr Words kFolderTaken{"too many folders of that name", "同名文件夹过多"};
constexpr Words kCannotImport{"cannot import %1: %2", texts::kCannotImport};
constexpr Words kPasteSource{"the pasted picture", texts::kPasteSourceName};
constexpr Words kExportFailed{"These icons were not exported:", texts::kExportFailed};
constexpr Words kFolderMissing{"the output folder was not made", texts::kExportFolderMissing};
constexpr Words kFailureLine{"%1: %2", texts::kExportFailureLine};
constexpr Words kNoPreviewsYet{
    "No icons have been built yet, so there is nothing to export.\nClick "
    "\u201CConfirm,\u00A0build\u00A0icons\u201D first.",
    texts::kNoPreviewsYet};
constexpr Words kNoWorkingPicture{
    "There is no picture to build icons of yet.\nImport a picture, then click "
    "\u201CCompose\u00A0the\u00A0picture\u201D first.",
    texts::kNoWorkingPicture};
constexpr Words kNoModeYet{
    "No picture has been imported, so there is nothing to compose.\nImport a background and an "
    "overlay (Mode A) or one picture (Mode B) first.",
    texts::kNoModeYet};
constexpr Words kGuideNotOpened{"cannot open the user guide; open it in a browser:\n%1",
                                texts::kGuideNotOpened};
constexpr Words kGuideMissing{"the user guide %1 is missing; the installation may be incomplete.",
                              texts::kGuideMissing};

// "1 byte", "2 bytes" in English; the number alone in Chinese, whose words
// around it say 字节 once for any number.
QString byteCount(const QString& number, Language language) {
  if (language == Language::Chinese) return number;
  return number +
         (number == QLatin1String("1") ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

// Our own converter's negative results name a BlpError; any other library's do not.
QString converterResult(std::int32_t result, Language language) {
  const QString number = QString::number(result);
  const int code = -result;
  if (code >= static_cast<int>(blp::BlpError::NotBmp) &&
      code <= static_cast<int>(blp::BlpError::BadArgument)) {
    return kCodeAndMeaning.in(language).arg(number,
                                            words(static_cast<blp::BlpError>(code), language));
  }
  return number;
}

QString describeImport(const ImportProblem& problem, Language language) {
  const QString source = problem.file ? shownName(*problem.file) : kPasteSource.in(language);
  return kCannotImport.in(language).arg(source, words(problem.code, language));
}

QString describeExport(const ExportProblem& problem, Language language) {
  QStringList lines;
  if (problem.folderError) lines << describe(*problem.folderError, language);
  if (!problem.failures.empty()) lines << kExportFailed.in(language);
  for (const KindFailure& failure : problem.failures) {
    const QString why = failure.error.code == ExportErrorCode::FolderNotMade
                            ? kFolderMissing.in(language)
                            : describe(failure.error, language);
    lines << kFailureLine.in(language).arg(failure.fileName, why);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString Words::in(Language language) const {
  return QString::fromUtf8(language == Language::Chinese ? chinese : english);
}

QString words(FileErrorCode code, Language language) {
  return lookUp(kFileWords, code, language);
}

QString words(ImportError code, Language language) {
  if (language == Language::English) {
    const std::string_view english = picture::englishWords(code);
    return QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
  }
  return lookUp(kImportWords, code, language);
}

QString words(ExportErrorCode code, Language language) {
  return lookUp(kExportWords, code, language);
}

QString words(blp::BlpError code, Language language) {
  const QString text = lookUp(kBlpWords, code, language);
  return code == blp::BlpError::BadDimensions ? text.arg(blp::kMaxDimension) : text;
}

QString words(bitmap::BitmapError code, Language language) {
  const QString text = lookUp(kBitmapWords, code, language);
  return code == bitmap::BitmapError::DimensionsTooLarge ? text.arg(bitmap::kMaxSide) : text;
}

QString describe(const blp::Fault& fault, Language language) {
  const QString text = lookUp(kBlpFaultWords, fault.code, language);
  switch (fault.code) {
    case blp::BlpFault::BadDimensions:
      return text.arg(blp::kMaxDimension);
    case blp::BlpFault::OtherVersion:
    case blp::BlpFault::BadAlphaBits:
    case blp::BlpFault::SharedHeaderTooLong:
      return text.arg(fault.value);
    case blp::BlpFault::LevelOutside:
    case blp::BlpFault::LevelMissing:
      return text.arg(fault.level);
    case blp::BlpFault::LevelUndecodable:
      return text.arg(fault.level)
          .arg(fault.cause ? words(*fault.cause, language) : kUnknownError.in(language));
    case blp::BlpFault::ShortHeader:
    case blp::BlpFault::SharedHeaderOutside:
      break;
  }
  return text;
}

QString describe(const FileError& error, Language language) {
  const QString text = words(error.code, language);
  if (error.systemReason.isEmpty()) return text;
  return kWithSystemReason.in(language).arg(text, error.systemReason);
}

QString describe(const ExportError& error, Language language) {
  const QString text = words(error.code, language);
  const QString fileReason = error.file ? describe(*error.file, language) : QString();
  switch (error.code) {
    case ExportErrorCode::FolderNotMade: {
      const bool taken = error.file && error.file->code == FileErrorCode::AlreadyExists;
      const QString systemReason = error.file ? error.file->systemReason : QString();
      return text.arg(shownName(error.detail), taken ? kFolderTaken.in(language) : systemReason);
    }
    case ExportErrorCode::TempFolderNotMade:
      return text.arg(shownName(error.detail), error.file ? error.file->systemReason : QString());
    case ExportErrorCode::BmpNotWritten:
    case ExportErrorCode::BmpNotRead:
    case ExportErrorCode::BlpNotWritten:
      return text.arg(fileReason);
    case ExportErrorCode::BadQuality:
      return text.arg(error.detail);
    case ExportErrorCode::ConverterFailed:
      return text.arg(converterResult(error.converterResult, language));
    case ExportErrorCode::ConverterMismatch:
      return text.arg(error.converterResult);
    case ExportErrorCode::OverBudget:
      return text.arg(byteCount(error.detail, language),
                      byteCount(QString::number(error.converterResult), language));
    case ExportErrorCode::BmpTooLarge:
      break;
  }
  return text;
}

QString describe(const Problem& problem, Language language) {
  if (const auto* import = std::get_if<ImportProblem>(&problem))
    return describeImport(*import, language);
  if (std::holds_alternative<NoPreviewsProblem>(problem)) return kNoPreviewsYet.in(language);
  if (std::holds_alternative<NoWorkingPictureProblem>(problem))
    return kNoWorkingPicture.in(language);
  if (std::holds_alternative<NoModeProblem>(problem)) return kNoModeYet.in(language);
  if (const auto* link = std::get_if<LinkProblem>(&problem)) {
    return (link->found ? kGuideNotOpened : kGuideMissing)
        .in(language)
        .arg(QDir::toNativeSeparators(link->target));
  }
  return describeExport(std::get<ExportProblem>(problem), language);
}

}  // namespace kelvaro::runtime
