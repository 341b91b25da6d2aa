// kelvaro-templates OUTDIR: draws the sixteen template pictures and writes them as BMP files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "template_art.h"

namespace fs = std::filesystem;
using namespace kelvaro::templateart;

namespace {

// Truncates any existing file and writes all bytes in one call. The stream's state afterwards is
// the result, so a failed open and a failed write both give false.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Exit codes are 2 for a wrong argument count, 1 for the first failure in creating, encoding or
// writing, and 0 once every file is written. Files written before a failure stay on disk.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvaro-templates OUTDIR\n");
    return 2;
  }
  const fs::path outDir = argv[1];
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; a directory that already exists
  // is not an error.
  fs::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "error while creating '%s': %s\n", outDir.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const TemplateFile& file : drawAllTemplates()) {
    const fs::path path = outDir / file.fileName;
    auto bmp = templateBmp(file.rgb);
    if (!bmp) {
      std::fprintf(stderr, "error while encoding '%s': %s\n", path.string().c_str(),
                   kelvaro::bitmap::toString(bmp.error()));
      return 1;
    }
    if (!writeFile(path, *bmp)) {
      std::fprintf(stderr, "error while writing '%s': cannot write the file\n",
                   path.string().c_str());
      return 1;
    }
  }
  return 0;
}
