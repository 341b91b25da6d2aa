/*
 * Builds the list of all sixteen template pictures with their file names, and turns one R,G,B
 * picture into 24-bit BMP file bytes. drawAllTemplates fixes the order: four frames, ten level
 * frames, then the two masks.
 */
#include "template_art.h"

#include <cstdio>
#include <utility>

namespace kelvaro::templateart {

std::vector<TemplateFile> drawAllTemplates() {
  std::vector<TemplateFile> files{{"btn.bmp", drawBtnFrame()},
                                  {"on.bmp", drawOnFrame()},
                                  {"infocard.bmp", drawInfocardFrame()},
                                  {"type.bmp", drawTypeFrame()}};
  for (int level = 1; level <= kLevelCount; ++level) {
    char name[16];
    // %02d pads to two digits, so level 1 becomes level01.bmp and level 10 becomes level10.bmp; 16
    // bytes hold either name with its terminator.
    std::snprintf(name, sizeof name, "level%02d.bmp", level);
    files.push_back({name, drawLevelFrame(level)});
  }
  files.push_back({"pasbtn-mask.bmp", drawPasbtnMask()});
  files.push_back({"disbtn-mask.bmp", drawDisbtnMask()});
  return files;
}

Result<std::vector<std::uint8_t>, bitmap::BmpFileError> templateBmp(const Rgb24& rgb) {
  std::vector<std::uint8_t> bgr(rgb);
  // Works on a copy, swapping bytes 0 and 2 of each triple to turn R,G,B into B,G,R; the i + 2
  // bound keeps a trailing partial triple from being read.
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  return bitmap::bmp24FromBgr(kTemplateSide, kTemplateSide, bgr, kTemplatePixelsPerMetre);
}

}  // namespace kelvaro::templateart
