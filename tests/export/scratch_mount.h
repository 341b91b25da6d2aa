// A small tmpfs mounted over a test folder, to make a read-only or full disk
// that even root cannot write. Needs root with mount rights; mounted() tells.
#pragma once

#include <QString>

namespace kelvaro::testing {

class ScratchMount {
 public:
  // `options` such as "size=24k"; empty for the default size.
  ScratchMount(const QString& folder, const QString& options);
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  bool remountReadOnly();

  static bool runningAsRoot();

 private:
  QString folder_;
  bool mounted_ = false;
};

}  // namespace kelvaro::testing
