// The export's failures in the user's words and in the command line's.
#include <QDir>

#include "export/blp/blp_error.h"
#include "export/export_job.h"
#include "runtime/texts.h"

namespace kelvaro::exporting {
namespace {

// tr only converts UTF-8 text to a QString; no translation lookup happens here, because the
// language is picked by calling describeChinese or describeEnglish.
QString tr(const char* text) {
  return QString::fromUtf8(text);
}

// Our own converter's negative results name a BlpError; any other library's do not.
QString converterCode(std::int32_t result) {
  // A negative result from -1 down to -BadArgument is negated back into a BlpError, and the
  // error's name is appended. For example, -2 gives "-2, " followed by toString of BlpError 2.
  // Zero, positive results and values below that range are shown as the bare number.
  const QString number = QString::number(result);
  if (result < 0 && result >= -static_cast<std::int32_t>(blp::BlpError::BadArgument)) {
    return number + QStringLiteral(", ") +
           QString::fromUtf8(blp::toString(static_cast<blp::BlpError>(-result)));
  }
  return number;
}

// Empty when the error carries no file error, so the folder message then ends with an empty
// reason.
QString systemReason(const ExportError& error) {
  return error.file ? error.file->systemReason : QString();
}

}  // namespace

// fileReason is worked out once for the cases that append the file error's own words, and it stays
// empty when error.file is absent.
QString describeChinese(const ExportError& error) {
  const QString fileReason = error.file ? runtime::describeChinese(*error.file) : QString();
  switch (error.code) {
    case ExportErrorCode::FolderNotMade: {
      // When the file error is AlreadyExists, the folder message gets the taken-name text as its
      // second argument instead of the system reason. error.detail holds the folder path in this
      // case.
      const bool taken = error.file && error.file->code == runtime::FileErrorCode::AlreadyExists;
      return tr(texts::kExportFolderFailed)
          .arg(QDir::toNativeSeparators(error.detail),
               taken ? tr(texts::kExportFolderTaken) : systemReason(error));
    }
    case ExportErrorCode::TempFolderNotMade:
      return tr(texts::kExportTempFolderFailed);
    case ExportErrorCode::BmpNotWritten:
      return tr(texts::kExportBmpNotWritten).arg(fileReason);
    case ExportErrorCode::BmpNotRead:
      return tr(texts::kExportBmpNotRead).arg(fileReason);
    case ExportErrorCode::BmpTooLarge:
      return tr(texts::kExportBmpTooLarge);
    case ExportErrorCode::BadQuality:
      return tr(texts::kExportBadQuality).arg(error.detail);
    case ExportErrorCode::ConverterFailed:
      return tr(texts::kExportConverterFailed).arg(converterCode(error.converterResult));
    case ExportErrorCode::ConverterMismatch:
      // Unlike ConverterFailed, a mismatch shows the raw result number without a BlpError name.
      return tr(texts::kExportConverterMismatch).arg(error.converterResult);
    case ExportErrorCode::BlpNotWritten:
      return tr(texts::kExportBlpNotWritten).arg(fileReason);
  }
  // Reached only for a code value outside the enumerators handled above, and the message is then
  // empty.
  return {};
}

// Mirrors describeChinese case for case, using runtime::describeEnglish for the file reason, so a
// new ExportErrorCode needs a case in both switches.
QString describeEnglish(const ExportError& error) {
  const QString fileReason = error.file ? runtime::describeEnglish(*error.file) : QString();
  switch (error.code) {
    case ExportErrorCode::FolderNotMade: {
      const bool taken = error.file && error.file->code == runtime::FileErrorCode::AlreadyExists;
      return QStringLiteral("cannot create the output folder '%1': %2")
          .arg(QDir::toNativeSeparators(error.detail),
               taken ? QStringLiteral("too many folders of that name") : systemReason(error));
    }
    case ExportErrorCode::TempFolderNotMade:
      return QStringLiteral("cannot create a temporary folder");
    case ExportErrorCode::BmpNotWritten:
      return "cannot write the temporary BMP: " + fileReason;
    case ExportErrorCode::BmpNotRead:
      return "cannot read the temporary BMP back: " + fileReason;
    case ExportErrorCode::BmpTooLarge:
      return QStringLiteral("the snapshot is too large for the converter");
    case ExportErrorCode::BadQuality:
      return QStringLiteral("quality '%1' is not a whole number").arg(error.detail);
    case ExportErrorCode::ConverterFailed:
      return QStringLiteral("the BLP converter failed (%1)")
          .arg(converterCode(error.converterResult));
    case ExportErrorCode::ConverterMismatch:
      return QStringLiteral("the BLP converter filled another size than it announced (%1)")
          .arg(error.converterResult);
    case ExportErrorCode::BlpNotWritten:
      return "cannot write the BLP file: " + fileReason;
  }
  return {};
}

}  // namespace kelvaro::exporting
