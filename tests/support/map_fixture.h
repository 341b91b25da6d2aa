// Test maps made by a small MPQ writer of the tests' own (not StormLib), so
// that tests can make what StormLib would not: archives without a listfile,
// hash tables with no free entry, files stored in every way a map may hold
// them. Writes format version 1 archives, after the editor's 512-byte map
// header unless told otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mpq_reader.h"

namespace kelvaro::testing {

struct MapFile {
  std::string name;  // the path inside the map, backslashes
  Bytes bytes;
};

enum class Storage { Plain, Zlib };

struct ArchiveOptions {
  bool mapHeader = true;             // the 512 bytes of mapHeaderBytes() before the archive
  bool listfile = true;              // a (listfile) naming every file
  bool attributes = true;            // an (attributes) with the CRC32 of every file
  std::uint32_t hashTableSize = 16;  // a power of two, at least the number of files
  Storage storage = Storage::Zlib;
  bool singleUnit = false;
  bool encrypted = false;
  bool keyAdjusted = false;
  std::uint16_t sectorShift = 3;  // sectors of 512 << shift bytes
};

// The map header: "HM3W", 4 zero bytes, the map's name, flags, player
// count, and a marker pattern to 512 bytes (so tests see it kept as it was).
Bytes mapHeaderBytes();

// The map's bytes; throws std::logic_error for options that make no archive
// (a hash table too small or not a power of two).
Bytes buildArchiveMap(const std::vector<MapFile>& files, const ArchiveOptions& options = {});
void makeArchiveMap(const std::filesystem::path& path, const std::vector<MapFile>& files,
                    const ArchiveOptions& options = {});
// A folder map: each file at its path under `folder`, '\' making folders.
void makeFolderMap(const std::filesystem::path& folder, const std::vector<MapFile>& files);

// The standard small map: war3map.w3i, war3map.j, war3map.imp listing one
// earlier import (flag 13, war3mapImported\old.blp) and that import's bytes,
// large enough for several sectors, part compressible, part not.
inline constexpr const char* kOldImport = "war3mapImported\\old.blp";
std::vector<MapFile> standardMapFiles();
// The standard map as an archive map at `path`, with the default options.
void makeStandardMap(const std::filesystem::path& path);

// Copies of a map (archive at 512) with one 32-bit word changed: of the
// archive header at byte `field`, or word `word` of a block or hash table
// entry (decrypted, changed, encrypted again).
Bytes withHeaderWord(Bytes map, std::size_t field, std::uint32_t value);
Bytes withBlockWord(Bytes map, std::size_t block, std::size_t word, std::uint32_t value);
Bytes withHashWord(Bytes map, std::size_t entry, std::size_t word, std::uint32_t value);
std::uint32_t headerWord(const Bytes& map, std::size_t field);

// Bytes that neither compress nor repeat, from a seed.
Bytes noiseBytes(std::size_t size, std::uint32_t seed);
Bytes readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kelvaro::testing
