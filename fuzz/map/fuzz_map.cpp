// Arbitrary bytes as a map file through the map library and StormLib: open
// for reading, list, read every name, parse war3map.imp, look for missing
// disabled icons; then, on a copy, open for writing, put two files, close,
// and open again. Every step must end in a value or a MapError: no crash, no
// hang, no read outside memory. A put and close that report success must
// read back what was put. Seeds: corpus/ (made by map_fuzz_seeds).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/archive.h"
#include "map/game_paths.h"
#include "map/import_list.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvaro::map;

// A folder of this process's own; each input's files are removed after it
// (libFuzzer ends without running exit handlers).
fs::path workFolder() {
  return fs::temp_directory_path() / ("kelvaro-fuzz-map-" + std::to_string(getpid()));
}

void writeAll(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void readEverything(const fs::path& path) {
  auto archive = Archive::open(path, Archive::Access::Read);
  if (!archive) return;
  for (const std::string& name : archive->names()) {
    auto bytes = archive->read(name);
    if (bytes && bytes->size() > kMaxFileBytes) std::abort();
  }
  if (auto imp = archive->read(kImportListName)) (void)parseImportList(*imp);
  (void)missingDisabledPartners(archive->names());
}

const Bytes kIcon(300, 0x5A);
const Bytes kList = {1, 0, 0, 0, 1, 0, 0, 0, 13, 'a', '.', 'b', 'l', 'p', 0};
constexpr const char* kIconName = "ReplaceableTextures\\CommandButtons\\BTNFuzz.blp";

void writeAndReadBack(const fs::path& path) {
  {
    auto archive = Archive::open(path, Archive::Access::Write);
    if (!archive) return;
    if (!archive->put(kIconName, kIcon)) return;
    if (!archive->put(kImportListName, kList)) return;
    if (!archive->close()) return;
  }
  auto reopened = Archive::open(path, Archive::Access::Read);
  if (!reopened) return;
  auto icon = reopened->read(kIconName);
  if (icon && *icon != kIcon) std::abort();  // written as a success, read back other bytes
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = workFolder();
  fs::create_directories(folder);
  const fs::path input = folder / "input.w3x";
  const fs::path copy = folder / "copy.w3x";
  writeAll(input, data, size);
  readEverything(input);
  writeAll(copy, data, size);
  writeAndReadBack(copy);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
