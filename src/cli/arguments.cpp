#include "cli/arguments.h"

#ifdef _WIN32
// shellapi.h needs the types windows.h declares: windows.h comes first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

#include <cstdint>

namespace kelvaro::cli {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + the byte (0x80..0xFF)

// The length of the valid UTF-8 sequence at the start of `bytes` and its code
// point, or 0 when it is not one: a lead byte with its continuation bytes, no
// overlong form, no surrogate, nothing above U+10FFFF.
std::size_t validSequence(const unsigned char* bytes, std::size_t available, char32_t* code) {
  const unsigned char lead = bytes[0];
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (available < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

bool isEscapedByte(char16_t unit) {
  return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

}  // namespace

QString decodeFileName(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto size = static_cast<std::size_t>(bytes.size());
  for (std::size_t at = 0; at < size;) {
    char32_t code = 0;
    const std::size_t length = validSequence(data + at, size - at, &code);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + data[at]));
      ++at;
      continue;
    }
    const char32_t one[] = {code};
    name += QString::fromUcs4(one, 1);
    at += length;
  }
  return name;
}

QByteArray encodeFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  // Runs of ordinary text go through Qt's UTF-8 encoder whole, so that a
  // surrogate pair stays one character.
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name.at(i).unicode();
    if (!isEscapedByte(unit)) continue;
    bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
    bytes += static_cast<char>(unit - kEscapeBase);
    runStart = i + 1;
  }
  bytes += QStringView(name).mid(runStart).toUtf8();
  return bytes;
}

std::filesystem::path toPath(const QString& name) {
#ifdef _WIN32
  return std::filesystem::path(name.toStdWString());
#else
  const QByteArray bytes = encodeFileName(name);
  return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
#endif
}

QStringList programArguments([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
  QStringList arguments;
#ifdef _WIN32
  // argv holds the arguments in the ANSI code page, which cannot spell every
  // name: the system's own UTF-16 command line can.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
  ::LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i) arguments << decodeFileName(QByteArray(argv[i]));
#endif
  return arguments;
}

}  // namespace kelvaro::cli
