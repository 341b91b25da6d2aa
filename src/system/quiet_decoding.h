// While a picture file is decoded, the decoders' own words are dropped: the
// import reports a failure once, naming the file, and nothing else should
// reach the user. Qt's image readers warn through Qt's message handler
// (libpng warnings, "Corrupt JPEG data", allocation limits), and libpng's
// errors ("libpng error: Read Error") are written straight to the standard
// error stream by libpng itself, which no Qt handler sees.
#pragma once

namespace kelvaro::runtime {

// For the lifetime of the object: Qt messages from this thread are dropped
// (other threads' pass as before), and the process's standard error stream
// writes to nowhere. Nests; keep the scope to the decoding calls, since a
// line another thread writes to standard error meanwhile is lost too.
class QuietDecoding {
 public:
  QuietDecoding();
  ~QuietDecoding();
  QuietDecoding(const QuietDecoding&) = delete;
  QuietDecoding& operator=(const QuietDecoding&) = delete;
};

}  // namespace kelvaro::runtime
