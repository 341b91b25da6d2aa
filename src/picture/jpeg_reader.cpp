// JPEG through libjpeg(-turbo): baseline, progressive and arithmetic-coded;
// grey, RGB, CMYK and YCCK (taken as Adobe's inverted CMYK); 8-bit samples;
// the EXIF orientation (IFD0) applied. Not read: 12-bit samples (Jpeg12Bit),
// lossless and hierarchical JPEG (JpegProcess). A picture kept smaller is
// decoded reduced by DCT scaling first. Data that ends early or is corrupt
// is refused where libjpeg finds it (it would only warn and pad with grey).
// A multi-scan picture needs all its coefficients in memory at once: one
// over kJpegMemoryLimit bytes of them is NeedsTooMuchMemory. libjpeg's
// messages never reach stderr.
//
// libjpeg reports fatal errors through error_exit, which must not return,
// and the data's faults through warnings. Both longjmp back to a setjmp in a
// small C-style function whose frame holds no object with a destructor; the
// state lives in a struct the C++ caller owns and frees.
#include <algorithm>
#include <csetjmp>
#include <memory>
#include <vector>

// jpeglib.h needs FILE first, and jerror.h needs jpeglib.h's types.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "picture/kept_rows.h"
#include "picture/orientation.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

// libjpeg's own allocations for one picture, at most.
constexpr long kJpegMemoryLimit = 200L << 20;
constexpr std::size_t kInputBufferBytes = 64 * 1024;
constexpr int kExifMarker = JPEG_APP0 + 1;

struct ErrorTrap {
  jpeg_error_mgr mgr;  // first member: cinfo->err points here
  std::jmp_buf jump;
  PictureError verdict;
  bool stopped;
};

struct SourceManager {
  jpeg_source_mgr pub;  // first member: cinfo->src points here
  ByteSource* source;
  JOCTET buffer[kInputBufferBytes];
};

struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  SourceManager input;
};

[[noreturn]] void stop(j_common_ptr cinfo, PictureError verdict) {
  auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  trap->verdict = verdict;
  trap->stopped = true;
  std::longjmp(trap->jump, 1);
}

// Rule: the fatal errors that name a variant we do not read get its name.
PictureError fatalErrorOf(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
      return PictureError::NeedsTooMuchMemory;
    case JERR_BAD_PRECISION:
      return PictureError::Jpeg12Bit;
    case JERR_SOF_UNSUPPORTED:
      return PictureError::JpegProcess;
    default:
      return PictureError::Corrupt;
  }
}

[[noreturn]] void trapError(j_common_ptr cinfo) {
  stop(cinfo, fatalErrorOf(cinfo->err->msg_code));
}

// A warning about the picture's data stops the decoding; warnings about
// metadata (an unknown JFIF version, a bad ICC marker) are let pass.
void trapWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF: {
      auto* input =
          reinterpret_cast<SourceManager*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src);
      stop(cinfo, input->source->shortReadError());
    }
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
      stop(cinfo, PictureError::Corrupt);
    default:
      break;
  }
}

void silence(j_common_ptr) {}
void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// At the end of the data the warning above stops the decoding; the fake end
// marker is what libjpeg asks for should it go on regardless.
boolean fillInput(j_decompress_ptr cinfo) {
  auto* input = reinterpret_cast<SourceManager*>(cinfo->src);
  const std::size_t got = input->source->readSome({input->buffer, kInputBufferBytes});
  input->pub.next_input_byte = input->buffer;
  if (got == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    input->buffer[0] = 0xFF;
    input->buffer[1] = JPEG_EOI;
    input->pub.bytes_in_buffer = 2;
  } else {
    input->pub.bytes_in_buffer = got;
  }
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* input = reinterpret_cast<SourceManager*>(cinfo->src);
  if (count <= 0) return;
  const auto wanted = static_cast<std::size_t>(count);
  if (wanted <= input->pub.bytes_in_buffer) {
    input->pub.next_input_byte += wanted;
    input->pub.bytes_in_buffer -= wanted;
    return;
  }
  const std::uint64_t rest = wanted - input->pub.bytes_in_buffer;
  input->pub.bytes_in_buffer = 0;
  ByteSource& source = *input->source;
  if (!source.seek(source.position() + std::min(rest, source.size() - source.position())) ||
      source.atEnd())
    fillInput(cinfo);  // reports the early end, or refills when data is left
}

void prepare(DecodeState* s, ByteSource* source) {
  s->cinfo.err = jpeg_std_error(&s->trap.mgr);
  s->trap.mgr.error_exit = trapError;
  s->trap.mgr.emit_message = trapWarning;
  s->trap.mgr.output_message = silence;
  s->trap.stopped = false;
  s->input.pub.init_source = initSource;
  s->input.pub.fill_input_buffer = fillInput;
  s->input.pub.skip_input_data = skipInput;
  s->input.pub.resync_to_restart = jpeg_resync_to_restart;
  s->input.pub.term_source = termSource;
  s->input.pub.bytes_in_buffer = 0;
  s->input.pub.next_input_byte = nullptr;
  s->input.source = source;
}

// Each returns true, or false with the trap's verdict set. Only C objects
// live in these frames.
bool readHeader(DecodeState* s) {
  if (setjmp(s->trap.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  s->cinfo.src = &s->input.pub;
  jpeg_save_markers(&s->cinfo, kExifMarker, 0xFFFF);
  jpeg_read_header(&s->cinfo, TRUE);
  return true;
}

bool startDecoding(DecodeState* s, unsigned reduction) {
  if (setjmp(s->trap.jump)) return false;
  s->cinfo.scale_num = 1;
  s->cinfo.scale_denom = reduction;
  jpeg_start_decompress(&s->cinfo);
  return true;
}

bool readRow(DecodeState* s, JSAMPROW row) {
  if (setjmp(s->trap.jump)) return false;
  jpeg_read_scanlines(&s->cinfo, &row, 1);
  return true;
}

bool finishDecoding(DecodeState* s) {
  if (setjmp(s->trap.jump)) return false;
  jpeg_finish_decompress(&s->cinfo);
  return true;
}

// The decoder state, destroyed with the object however decoding ended.
class JpegDecoder {
 public:
  explicit JpegDecoder(ByteSource& source) : state_(std::make_unique<DecodeState>()) {
    prepare(state_.get(), &source);
  }
  ~JpegDecoder() { jpeg_destroy_decompress(&state_->cinfo); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  DecodeState* state() { return state_.get(); }
  jpeg_decompress_struct& info() { return state_->cinfo; }
  PictureError verdict() const { return state_->trap.verdict; }

 private:
  std::unique_ptr<DecodeState> state_;
};

int orientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != kExifMarker) continue;
    if (auto found = exifOrientation({marker->data, marker->data_length})) return *found;
  }
  return 1;
}

bool probeJpeg(std::span<const std::uint8_t> head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// What the header tells, read with the decoder that will decode.
struct Header {
  int storedWidth;
  int storedHeight;
  int orientation;
  Description shown() const {
    const bool turned = turnsQuarter(orientation);
    return {"JPEG", turned ? storedHeight : storedWidth, turned ? storedWidth : storedHeight,
            false};
  }
};

Result<Header, PictureError> readHeaderWith(JpegDecoder& decoder) {
  if (!readHeader(decoder.state())) return fail(decoder.verdict());
  const jpeg_decompress_struct& info = decoder.info();
  if (auto error = checkSides(info.image_width, info.image_height)) return fail(*error);
  return Header{int(info.image_width), int(info.image_height), orientationOf(info)};
}

Result<Description, PictureError> describeJpeg(ByteSource& source) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  JpegDecoder decoder(source);
  const auto header = readHeaderWith(decoder);
  if (!header) return fail(header.error());
  return header->shown();
}

// Rule: the largest DCT reduction (1/1, 1/2, 1/4 or 1/8) whose output
// still covers `kept` on both sides; libjpeg rounds the scaled sides up.
unsigned reductionFor(int width, int height, Sides kept) {
  for (unsigned denominator : {8u, 4u, 2u}) {
    const auto d = static_cast<int>(denominator);
    if ((width + d - 1) / d >= kept.width && (height + d - 1) / d >= kept.height)
      return denominator;
  }
  return 1;
}

// Rule: one decoded row as BGRA: grey spread to three channels; RGB; CMYK as
// Adobe stores it (inverted), each colour byte times K / 255, truncated.
void toBgra(const JSAMPLE* samples, int components, int width, std::uint8_t* bgra) {
  for (int x = 0; x < width; ++x, samples += components, bgra += 4) {
    if (components == 1) {
      bgra[0] = bgra[1] = bgra[2] = samples[0];
    } else if (components == 3) {
      bgra[0] = samples[2], bgra[1] = samples[1], bgra[2] = samples[0];
    } else {
      const unsigned k = samples[3];
      bgra[0] = static_cast<std::uint8_t>(k * samples[2] / 255);
      bgra[1] = static_cast<std::uint8_t>(k * samples[1] / 255);
      bgra[2] = static_cast<std::uint8_t>(k * samples[0] / 255);
    }
    bgra[3] = 255;
  }
}

Result<bitmap::Pixels, PictureError> decodeJpegChecked(ByteSource& source,
                                                       const DecodeRequest& request) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  JpegDecoder decoder(source);
  const auto header = readHeaderWith(decoder);
  if (!header) return fail(header.error());
  const Description shown = header->shown();
  const Sides keptShown = keptSides(shown.width, shown.height, request);
  const Sides kept =
      turnsQuarter(header->orientation) ? Sides{keptShown.height, keptShown.width} : keptShown;
  DecodeState* s = decoder.state();
  if (!startDecoding(s, reductionFor(header->storedWidth, header->storedHeight, kept)))
    return fail(decoder.verdict());
  jpeg_decompress_struct& info = decoder.info();
  const int components = info.output_components;
  if (components != 1 && components != 3 && !(components == 4 && info.out_color_space == JCS_CMYK))
    return fail(PictureError::Corrupt);

  const int width = int(info.output_width), height = int(info.output_height);
  if (width < kept.width || height < kept.height) return fail(PictureError::Corrupt);
  KeptRows rows(width, height, kept.width, kept.height);
  std::vector<JSAMPLE> samples(std::size_t(width) * std::size_t(components));
  std::vector<std::uint8_t> bgra(bitmap::bgraBytes(width, 1));
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    if (!readRow(s, samples.data())) return fail(decoder.verdict());
    toBgra(samples.data(), components, width, bgra.data());
    rows.addPixels(y, bgra.data(), width);
  }
  if (!finishDecoding(s)) return fail(decoder.verdict());
  return orient(rows.take(), header->orientation);
}

Result<bitmap::Pixels, PictureError> decodeJpeg(ByteSource& source, const DecodeRequest& request) {
  return withMemoryGuard([&] { return decodeJpegChecked(source, request); });
}

}  // namespace

const Reader kJpegReader{"JPEG", "jpg jpeg jpe jfif", probeJpeg, describeJpeg, decodeJpeg};

}  // namespace kelvaro::picture
