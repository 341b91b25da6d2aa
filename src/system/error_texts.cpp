/*
 * Turns the program's error codes and problem records into messages in a chosen language. Each
 * kind of code has a constexpr table of Chinese source texts, one row per code, and static_asserts
 * check that the rows follow the enum's order. lookUp finds a code's row and translates its text
 * under the one "Messages" context. The words overloads give a code's bare reason, filling a size
 * limit where the text has one. The describe overloads add a record's details such as system
 * reasons, paths, mip levels and converter results, and describe(Problem) picks the message for
 * each kind of handler problem.
 */
#include "system/error_texts.h"

#include <QDir>
#include <QStringList>
#include <cstddef>

#include "blp/pixels.h"
#include "system/texts.h"

namespace kelvaro::runtime {
namespace {

// Every text here is Chinese, the source language, marked for translation in
// this context; its other languages come from translations/kelvaro_<code>.ts.
constexpr const char* kContext = "Messages";

// Every lookup uses this one context, which must match the "Messages" written in each
// QT_TRANSLATE_NOOP below, or a translated text is looked up under the wrong context.
QString in(const char* source, Language language) {
  return translatedInto(source, language, kContext);
}

// A code paired with its source text; an aggregate, so a table of rows is a constant expression
// that coversInOrder can check at compile time.
template <class Code>
struct Row {
  Code code;
  // The Chinese source text; QT_TRANSLATE_NOOP only marks it for the translation tools, and
  // translation happens when in() is called.
  const char* source;
};

// Rows in the enum's order, one per code from `first` to `last`: checked at
// compile time, so a code cannot lose its words unnoticed.
template <class Code, std::size_t N>
constexpr bool coversInOrder(const Row<Code> (&table)[N], Code first, Code last) {
  // Row i must hold code first + i, so a missing, repeated or swapped row fails: a table that
  // skipped the second code would have the third code at i = 1 and return false.
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<int>(table[i].code) != static_cast<int>(first) + static_cast<int>(i))
      return false;
  }
  // The last row must be `last` itself, which catches a table that stops before the end of the
  // enum even though every earlier row is in order.
  return table[N - 1].code == last;
}

// The text for a code that no row holds, such as a value cast from a number outside the enum;
// describe(blp::Fault) also uses it for a missing cause.
constexpr const char* kUnknownError = QT_TRANSLATE_NOOP("Messages", "未知错误");

template <class Code, std::size_t N>
QString lookUp(const Row<Code> (&table)[N], Code code, Language language) {
  // A linear scan is enough, since the longest table has nineteen rows.
  for (const Row<Code>& row : table) {
    // The text is translated on each call, so the same code gives a different text once the
    // language passed in changes.
    if (row.code == code) return in(row.source, language);
  }
  // Reached only for a code absent from the table, which the static_asserts rule out for every
  // value between the first and last codes.
  return in(kUnknownError, language);
}

// clang-format off
constexpr Row<FileErrorCode> kFileWords[] = {
  {FileErrorCode::NotFound,      QT_TRANSLATE_NOOP("Messages", "文件不存在")},
  {FileErrorCode::NotAFile,      QT_TRANSLATE_NOOP("Messages", "不是普通文件")},
  {FileErrorCode::ReadFailed,    QT_TRANSLATE_NOOP("Messages", "无法读取文件")},
  {FileErrorCode::TooLarge,      QT_TRANSLATE_NOOP("Messages", "文件过大")},
  {FileErrorCode::AlreadyExists, QT_TRANSLATE_NOOP("Messages", "同名文件已存在，未覆盖")},
  {FileErrorCode::FolderMissing, QT_TRANSLATE_NOOP("Messages", "目标文件夹不存在")},
  {FileErrorCode::WriteFailed,   QT_TRANSLATE_NOOP("Messages", "无法写入文件（磁盘已满或无写入权限）")},
  {FileErrorCode::RenameFailed,  QT_TRANSLATE_NOOP("Messages", "无法完成文件写入")},
  {FileErrorCode::NameNotUtf8,   QT_TRANSLATE_NOOP("Messages", "文件名不是 UTF-8 编码，无法打开")},
  {FileErrorCode::LinkLoop,      QT_TRANSLATE_NOOP("Messages", "符号链接循环指向自身")},
  {FileErrorCode::IsAFolder,     QT_TRANSLATE_NOOP("Messages", "该位置是一个文件夹")},
};

// The picture library's reasons.
constexpr Row<ImportError> kImportWords[] = {
  {ImportError::CannotOpen,         QT_TRANSLATE_NOOP("Messages", "无法打开文件")},
  {ImportError::ReadFailed,         QT_TRANSLATE_NOOP("Messages", "无法读取文件")},
  {ImportError::EmptyFile,          QT_TRANSLATE_NOOP("Messages", "文件为空")},
  {ImportError::UnknownFormat,      QT_TRANSLATE_NOOP("Messages", "不是 BMP、JPG、PNG、TGA、BLP 或 DDS 图象")},
  {ImportError::BadHeader,          QT_TRANSLATE_NOOP("Messages", "图象文件头已损坏")},
  {ImportError::Truncated,          QT_TRANSLATE_NOOP("Messages", "图象数据不完整")},
  {ImportError::Corrupt,            QT_TRANSLATE_NOOP("Messages", "图象数据已损坏")},
  {ImportError::TooLarge,           QT_TRANSLATE_NOOP("Messages", "图象过大（每边最多 16384 像素）")},
  {ImportError::NeedsTooMuchMemory, QT_TRANSLATE_NOOP("Messages", "解码此图象所需内存超出限制")},
  {ImportError::Jpeg12Bit,          QT_TRANSLATE_NOOP("Messages", "不支持 12 位 JPEG")},
  {ImportError::JpegProcess,        QT_TRANSLATE_NOOP("Messages", "不支持无损或分层编码的 JPEG")},
  {ImportError::BlpVersion,         QT_TRANSLATE_NOOP("Messages", "只读取 BLP1 和 BLP2 纹理")},
  {ImportError::BlpSides,           QT_TRANSLATE_NOOP("Messages", "BLP 纹理每边须为 1 到 4096 像素")},
  {ImportError::TgaColourMapStart,  QT_TRANSLATE_NOOP("Messages", "不支持调色板不从第 0 项开始的 TGA")},
  {ImportError::EncodeFailed,       QT_TRANSLATE_NOOP("Messages", "无法编码图象")},
  {ImportError::NoPicture,          QT_TRANSLATE_NOOP("Messages", "没有可导入的图象")},
  {ImportError::DdsFormat,          QT_TRANSLATE_NOOP("Messages", "不支持此 DDS 像素格式（只支持 DXT1、DXT3、DXT5 与 8 位 RGB 或 RGBA）")},
  {ImportError::NotTexture,         QT_TRANSLATE_NOOP("Messages", "不是 BLP 或 DDS 纹理")},
  {ImportError::NoSuchLevel,        QT_TRANSLATE_NOOP("Messages", "纹理没有这一级 mip")},
};

// Several of these texts are patterns with %1 and %2, which describe(ExportError) fills per code;
// words(ExportErrorCode) returns them unfilled.
constexpr Row<ExportErrorCode> kExportWords[] = {
  {ExportErrorCode::FolderNotMade,     QT_TRANSLATE_NOOP("Messages", "无法创建输出文件夹 %1：%2")},
  {ExportErrorCode::TempFolderNotMade, QT_TRANSLATE_NOOP("Messages", "无法在 %1 中创建临时文件夹：%2")},
  {ExportErrorCode::BmpNotWritten,     QT_TRANSLATE_NOOP("Messages", "无法写入临时位图：%1")},
  {ExportErrorCode::BmpNotRead,        QT_TRANSLATE_NOOP("Messages", "无法读取临时位图：%1")},
  {ExportErrorCode::BmpTooLarge,       QT_TRANSLATE_NOOP("Messages", "位图过大，转换器无法处理")},
  {ExportErrorCode::BadQuality,        QT_TRANSLATE_NOOP("Messages", "BLP画质设置“%1”不是整数")},
  {ExportErrorCode::ConverterFailed,   QT_TRANSLATE_NOOP("Messages", "BLP转换失败（转换器返回 %1）")},
  {ExportErrorCode::ConverterMismatch, QT_TRANSLATE_NOOP("Messages", "BLP转换结果长度前后不一致（%1）")},
  {ExportErrorCode::BlpNotWritten,     QT_TRANSLATE_NOOP("Messages", "无法写入BLP文件：%1")},
  {ExportErrorCode::OverBudget,        QT_TRANSLATE_NOOP("Messages", "画质降到 0 仍超出 %1的上限（%2）")},
};

// The converter's reasons. converterResult maps a negative converter result back to these rows,
// and words fills BadDimensions' %1 with blp::kMaxDimension.
constexpr Row<blp::BlpError> kBlpWords[] = {
  {blp::BlpError::NotBmp,           QT_TRANSLATE_NOOP("Messages", "不是 BMP 文件")},
  {blp::BlpError::UnsupportedBmp,   QT_TRANSLATE_NOOP("Messages", "不支持的 BMP 格式（只支持未压缩的 24 位或 32 位）")},
  {blp::BlpError::BadBmpHeader,     QT_TRANSLATE_NOOP("Messages", "BMP 文件头前后矛盾")},
  {blp::BlpError::BadDimensions,    QT_TRANSLATE_NOOP("Messages", "宽或高不在 1 至 %1 之间")},
  {blp::BlpError::Truncated,        QT_TRANSLATE_NOOP("Messages", "数据不完整")},
  {blp::BlpError::JpegFailed,       QT_TRANSLATE_NOOP("Messages", "JPEG 数据已损坏")},
  {blp::BlpError::UnsupportedJpeg,  QT_TRANSLATE_NOOP("Messages", "不支持的 JPEG 格式")},
  {blp::BlpError::JpegSizeMismatch, QT_TRANSLATE_NOOP("Messages", "JPEG 帧尺寸与该级 mip 尺寸不符")},
  {blp::BlpError::NotBlp,           QT_TRANSLATE_NOOP("Messages", "不是 BLP1 文件")},
  {blp::BlpError::BadHeader,        QT_TRANSLATE_NOOP("Messages", "BLP 文件头无效")},
  {blp::BlpError::TooLarge,         QT_TRANSLATE_NOOP("Messages", "输出过大")},
  {blp::BlpError::OutOfMemory,      QT_TRANSLATE_NOOP("Messages", "内存不足")},
  {blp::BlpError::UnsupportedMode,  QT_TRANSLATE_NOOP("Messages", "不支持的转换模式")},
  {blp::BlpError::BadArgument,      QT_TRANSLATE_NOOP("Messages", "源数据缺失或为空")},
};

// The placeholders here take a fault's value, level or cause, chosen per code in
// describe(blp::Fault); ShortHeader and SharedHeaderOutside have none.
constexpr Row<blp::BlpFault> kBlpFaultWords[] = {
  {blp::BlpFault::ShortHeader,         QT_TRANSLATE_NOOP("Messages", "文件在文件头内就已结束")},
  {blp::BlpFault::OtherVersion,        QT_TRANSLATE_NOOP("Messages", "BLP%1：游戏只读取 BLP1 格式的图标")},
  {blp::BlpFault::BadDimensions,       QT_TRANSLATE_NOOP("Messages", "宽或高不在 1 至 %1 之间")},
  {blp::BlpFault::BadAlphaBits,        QT_TRANSLATE_NOOP("Messages", "此内容不允许 %1 位 alpha")},
  {blp::BlpFault::SharedHeaderTooLong, QT_TRANSLATE_NOOP("Messages", "共享 JPEG 头为 %1 字节，超过游戏的上限 624 字节")},
  {blp::BlpFault::SharedHeaderOutside, QT_TRANSLATE_NOOP("Messages", "共享 JPEG 头超出文件末尾")},
  {blp::BlpFault::LevelOutside,        QT_TRANSLATE_NOOP("Messages", "第 %1 级 mip 超出文件末尾")},
  {blp::BlpFault::LevelMissing,        QT_TRANSLATE_NOOP("Messages", "mip 链缺少第 %1 级")},
  {blp::BlpFault::LevelUndecodable,    QT_TRANSLATE_NOOP("Messages", "第 %1 级 mip 无法解码：%2")},
};

// words(bitmap::BitmapError) fills DimensionsTooLarge's %1 with bitmap::kMaxSide; no other row
// here has a placeholder.
constexpr Row<bitmap::BitmapError> kBitmapWords[] = {
  {bitmap::BitmapError::TooShortForHeader,       QT_TRANSLATE_NOOP("Messages", "短于 54 字节的文件头")},
  {bitmap::BitmapError::NotUncompressed24Bit,    QT_TRANSLATE_NOOP("Messages", "不是未压缩的 24 位 BMP")},
  {bitmap::BitmapError::NotPlainLayout,          QT_TRANSLATE_NOOP("Messages", "不是 54 字节标准文件头的 BMP")},
  {bitmap::BitmapError::BadDimensions,           QT_TRANSLATE_NOOP("Messages", "宽或高不是正数")},
  {bitmap::BitmapError::DimensionsTooLarge,      QT_TRANSLATE_NOOP("Messages", "宽或高超过 %1 像素")},
  {bitmap::BitmapError::BadImageSize,            QT_TRANSLATE_NOOP("Messages", "图象数据大小不是高度的正整数倍")},
  {bitmap::BitmapError::RowsTooShortForWidth,    QT_TRANSLATE_NOOP("Messages", "行长度容不下图象宽度")},
  {bitmap::BitmapError::TooShortForRows,         QT_TRANSLATE_NOOP("Messages", "像素数据不完整")},
  {bitmap::BitmapError::NoPixelBytes,            QT_TRANSLATE_NOOP("Messages", "图象没有像素数据")},
  {bitmap::BitmapError::PartnerShorterThanFirst, QT_TRANSLATE_NOOP("Messages", "叠加图或遮罩短于第一张图象")},
};
// clang-format on

static_assert(coversInOrder(kFileWords, FileErrorCode::NotFound, FileErrorCode::IsAFolder));
static_assert(coversInOrder(kImportWords, ImportError::CannotOpen, ImportError::NoSuchLevel));
static_assert(coversInOrder(kExportWords, ExportErrorCode::FolderNotMade,
                            ExportErrorCode::OverBudget));
static_assert(coversInOrder(kBlpFaultWords, blp::BlpFault::ShortHeader,
                            blp::BlpFault::LevelUndecodable));
// describe(map::MapError) appends the error's detail to these reasons in brackets when there is
// one.
constexpr Row<map::MapErrorCode> kMapWords[] = {
    {map::MapErrorCode::NotFound, QT_TRANSLATE_NOOP("Messages", "地图不存在")},
    {map::MapErrorCode::NotAMap,
     QT_TRANSLATE_NOOP(
         "Messages",
         "不是地图（既不是带 HM3W 文件头的地图文件，也不是含 war3map.w3i 的地图文件夹）")},
    {map::MapErrorCode::ArchiveDamaged,
     QT_TRANSLATE_NOOP("Messages", "地图的存档已损坏，无法读取")},
    {map::MapErrorCode::FileDamaged, QT_TRANSLATE_NOOP("Messages", "地图中的文件无法读取")},
    {map::MapErrorCode::FileTooLarge, QT_TRANSLATE_NOOP("Messages", "地图中的文件过大")},
    {map::MapErrorCode::CannotRewrite,
     QT_TRANSLATE_NOOP("Messages", "地图受保护，无法安全改写，地图未被改动")},
    {map::MapErrorCode::ImportListDamaged,
     QT_TRANSLATE_NOOP("Messages", "地图的导入列表 war3map.imp 已损坏，地图未被改动")},
    {map::MapErrorCode::NoArchiveSupport,
     QT_TRANSLATE_NOOP("Messages", "此版本只能写入文件夹地图")},
    {map::MapErrorCode::ReadOnly,
     QT_TRANSLATE_NOOP("Messages", "地图或其所在文件夹是只读的，地图未被改动")},
    {map::MapErrorCode::Locked,
     QT_TRANSLATE_NOOP("Messages", "地图正被其他程序使用，地图未被改动")},
    {map::MapErrorCode::WriteFailed,
     QT_TRANSLATE_NOOP("Messages", "无法写入新地图（磁盘已满或无写入权限），原地图未被改动")},
    {map::MapErrorCode::ReadBackFailed,
     QT_TRANSLATE_NOOP("Messages", "新地图读回时与写入的不符，原地图未被改动")},
    {map::MapErrorCode::UnsafeName,
     QT_TRANSLATE_NOOP("Messages", "地图中的文件名会写到目标文件夹之外，已拒绝")},
    {map::MapErrorCode::AlreadyExists, QT_TRANSLATE_NOOP("Messages", "同名文件已存在，未覆盖")},
    {map::MapErrorCode::BadPath, QT_TRANSLATE_NOOP("Messages", "游戏无法使用这个地图内路径")},
    {map::MapErrorCode::Stopped, QT_TRANSLATE_NOOP("Messages", "已停止，地图未被改动")},
    {map::MapErrorCode::MapTooLarge, QT_TRANSLATE_NOOP("Messages", "地图文件过大（最多 1 GB）")},
};

static_assert(coversInOrder(kMapWords, map::MapErrorCode::NotFound,
                            map::MapErrorCode::MapTooLarge));
static_assert(coversInOrder(kBlpWords, blp::BlpError::NotBmp, blp::BlpError::BadArgument));
static_assert(coversInOrder(kBitmapWords, bitmap::BitmapError::TooShortForHeader,
                            bitmap::BitmapError::PartnerShorterThanFirst));
// converterResult negates a converter result to find its row, so NotBmp must be 1 for a result of
// -1 to name it.
static_assert(static_cast<int>(blp::BlpError::NotBmp) == 1, "PicConv's codes start at -1");

// How the parts of a message join in each language.
constexpr const char* kWithSystemReason = QT_TRANSLATE_NOOP("Messages", "%1（%2）");
// Joins a converter's number with its meaning: -1 becomes "-1，" followed by the NotBmp text.
constexpr const char* kCodeAndMeaning = QT_TRANSLATE_NOOP("Messages", "%1，%2");
// Stands in for the system reason when the output folder could not be made because of
// FileErrorCode::AlreadyExists.
constexpr const char* kFolderTaken = QT_TRANSLATE_NOOP("Messages", "同名文件夹过多");
//: A size in bytes, for the limit and the smallest file of an export that does not fit.
constexpr const char* kByteCount = QT_TRANSLATE_N_NOOP("Messages", "%n 字节");

// A size in bytes in the language's plural form; a text that is no number
// stays as it is.
QString byteCount(const QString& number, Language language) {
  bool isNumber = false;
  // toLongLong accepts the whole text or sets isNumber to false.
  const qlonglong count = number.toLongLong(&isNumber);
  if (!isNumber) return number;
  // The count chooses the language's plural form of "%n 字节": "1024" is shown as a count of 1024
  // bytes, while a non-numeric text such as "none" was returned unchanged above.
  return translatedCount(kByteCount, count, language, kContext);
}

// Our own converter's negative results name a BlpError; any other library's do not.
QString converterResult(std::int32_t result, Language language) {
  const QString number = QString::number(result);
  // A result of -3 gives code 3, which falls inside the BlpError range and is named; a positive
  // result gives a negative code and so is never named.
  const int code = -result;
  // The range runs from NotBmp (1) to BadArgument (14), so -20 lies beyond it.
  if (code >= static_cast<int>(blp::BlpError::NotBmp) &&
      code <= static_cast<int>(blp::BlpError::BadArgument)) {
    return in(kCodeAndMeaning, language)
        .arg(number, words(static_cast<blp::BlpError>(code), language));
  }
  // Results outside the range are shown as the bare number, e.g. "-20" or "5".
  return number;
}

QString describeImport(const ImportProblem& problem, Language language) {
  // A problem without a file came from the clipboard and is named with the paste source text.
  const QString source =
      problem.file ? shownName(*problem.file) : in(texts::kPasteSourceName, language);
  return in(texts::kCannotImport, language).arg(source, words(problem.code, language));
}

QString describeExport(const ExportProblem& problem, Language language) {
  QStringList lines;
  // The folder's own error comes first, and the heading is added only when at least one kind
  // failed, so a folder error alone gives one line.
  if (problem.folderError) lines << describe(*problem.folderError, language);
  if (!problem.failures.empty()) lines << in(texts::kExportFailed, language);
  for (const KindFailure& failure : problem.failures) {
    // A kind that failed because the folder was not made gets the short folder-missing text rather
    // than its full FolderNotMade message, which would carry a path and reason on every line.
    const QString why = failure.error.code == ExportErrorCode::FolderNotMade
                            ? in(texts::kExportFolderMissing, language)
                            : describe(failure.error, language);
    // Each line is "file name：reason"; a folder error plus two failed kinds gives four lines
    // joined with '\n'.
    lines << in(texts::kExportFailureLine, language).arg(failure.fileName, why);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString words(FileErrorCode code, Language language) {
  return lookUp(kFileWords, code, language);
}

QString words(ImportError code, Language language) {
  return lookUp(kImportWords, code, language);
}

// The pattern comes back with its placeholders unfilled; describe(ExportError) fills them.
QString words(ExportErrorCode code, Language language) {
  return lookUp(kExportWords, code, language);
}

QString words(blp::BlpError code, Language language) {
  const QString text = lookUp(kBlpWords, code, language);
  // Only BadDimensions has a placeholder in this table; it takes the largest side a BLP may have.
  return code == blp::BlpError::BadDimensions ? text.arg(blp::kMaxDimension) : text;
}

QString words(map::MapErrorCode code, Language language) {
  return lookUp(kMapWords, code, language);
}

QString describe(const map::MapError& error, Language language) {
  const QString reason = words(error.code, language);
  // Without a detail the reason stands alone; otherwise it becomes "reason（detail）" through
  // kWithSystemReason.
  if (error.detail.empty()) return reason;
  return in(kWithSystemReason, language).arg(reason, QString::fromStdString(error.detail));
}

QString words(bitmap::BitmapError code, Language language) {
  const QString text = lookUp(kBitmapWords, code, language);
  return code == bitmap::BitmapError::DimensionsTooLarge ? text.arg(bitmap::kMaxSide) : text;
}

QString describe(const blp::Fault& fault, Language language) {
  const QString text = lookUp(kBlpFaultWords, fault.code, language);
  // Each case fills exactly the placeholders its row has: OtherVersion with value 2 gives
  // "BLP2：…", and LevelOutside with level 3 gives "第 3 级 mip 超出文件末尾".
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
      // The level fills %1 first, then the cause's words fill %2, or the unknown-error text when
      // no cause was recorded.
      return text.arg(fault.level)
          .arg(fault.cause ? words(*fault.cause, language) : in(kUnknownError, language));
    case blp::BlpFault::ShortHeader:
    case blp::BlpFault::SharedHeaderOutside:
      break;
  }
  return text;
}

QString describe(const FileError& error, Language language) {
  const QString text = words(error.code, language);
  // With a system reason the text becomes "reason（system reason）", e.g. the NotFound words
  // followed by the operating system's own words in brackets.
  if (error.systemReason.isEmpty()) return text;
  return in(kWithSystemReason, language).arg(text, error.systemReason);
}

QString describe(const ExportError& error, Language language) {
  const QString text = words(error.code, language);
  const QString fileReason = error.file ? describe(*error.file, language) : QString();
  // Each case fills the placeholders of its own pattern; fileReason is the full file description
  // and is empty when there is no file error.
  switch (error.code) {
    case ExportErrorCode::FolderNotMade: {
      // %1 is the folder's shown name from detail, and %2 is the folder-taken text for
      // AlreadyExists, otherwise only the system reason, without the file code's words.
      const bool taken = error.file && error.file->code == FileErrorCode::AlreadyExists;
      const QString systemReason = error.file ? error.file->systemReason : QString();
      return text.arg(shownName(error.detail), taken ? in(kFolderTaken, language) : systemReason);
    }
    case ExportErrorCode::TempFolderNotMade:
      // The temporary folder shows only the system reason, and an empty one when there is no file
      // error.
      return text.arg(shownName(error.detail), error.file ? error.file->systemReason : QString());
    case ExportErrorCode::BmpNotWritten:
    case ExportErrorCode::BmpNotRead:
    case ExportErrorCode::BlpNotWritten:
      // These three show the file error's full description, its code's words and any system
      // reason.
      return text.arg(fileReason);
    case ExportErrorCode::BadQuality:
      // detail is the quality setting's text as written, shown inside the quotes.
      return text.arg(error.detail);
    case ExportErrorCode::ConverterFailed:
      // A converter failure is shown as its number plus, for the converter's own codes, their
      // meaning.
      return text.arg(converterResult(error.converterResult, language));
    case ExportErrorCode::ConverterMismatch:
      // A length mismatch is shown as the raw number, with no meaning attached.
      return text.arg(error.converterResult);
    case ExportErrorCode::OverBudget:
      // detail is the limit and converterResult the size of the smallest file; each is shown as a
      // byte count, or as written when the text is not a number.
      return text.arg(byteCount(error.detail, language),
                      byteCount(QString::number(error.converterResult), language));
    case ExportErrorCode::BmpTooLarge:
      break;
  }
  return text;
}

QString describe(const Problem& problem, Language language) {
  // Each kind of problem is tested in turn, and ExportProblem is the alternative left for the end.
  if (const auto* import = std::get_if<ImportProblem>(&problem))
    return describeImport(*import, language);
  if (std::holds_alternative<NoPreviewsProblem>(problem))
    return in(texts::kNoPreviewsYet, language);
  if (std::holds_alternative<NoWorkingPictureProblem>(problem))
    return in(texts::kNoWorkingPicture, language);
  if (std::holds_alternative<NoModeProblem>(problem)) return in(texts::kNoModeYet, language);
  if (const auto* refused = std::get_if<MapProblem>(&problem)) {
    return in(texts::kCannotExportIntoMap, language)
        .arg(shownName(refused->map), describe(refused->error, language));
  }
  if (const auto* link = std::get_if<LinkProblem>(&problem)) {
    // found tells a guide that exists but did not open from one that is missing; the target is
    // shown with the platform's separators.
    return in(link->found ? texts::kGuideNotOpened : texts::kGuideMissing, language)
        .arg(QDir::toNativeSeparators(link->target));
  }
  // Export problems are the remaining alternative; their text may run to several lines.
  return describeExport(std::get<ExportProblem>(problem), language);
}

}  // namespace kelvaro::runtime
