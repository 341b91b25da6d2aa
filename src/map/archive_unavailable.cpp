// A build without an MPQ library (the Windows zip, for now): archive maps are
// refused with NoArchiveSupport, folder maps work as everywhere.
#include "map/archive.h"

namespace kelvaro::map {

bool archivesSupported() {
  return false;
}

struct Archive::State {};

Result<Archive, MapError> Archive::open(const std::filesystem::path&, Access) {
  return fail(MapError{MapErrorCode::NoArchiveSupport, {}});
}

Archive::Archive(std::unique_ptr<State> state) : state_(std::move(state)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

const std::vector<std::string>& Archive::names() const {
  static const std::vector<std::string> kNone;
  return kNone;
}
bool Archive::allNamesKnown() const {
  return true;
}
bool Archive::has(std::string_view) const {
  return false;
}
Result<Bytes, MapError> Archive::read(std::string_view name) const {
  return fail(MapError{MapErrorCode::NoArchiveSupport, std::string(name)});
}
Result<Done, MapError> Archive::put(std::string_view name, std::span<const std::uint8_t>) {
  return fail(MapError{MapErrorCode::NoArchiveSupport, std::string(name)});
}
Result<Done, MapError> Archive::close() {
  return Done{};
}

}  // namespace kelvaro::map
