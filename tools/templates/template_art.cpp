#include "template_art.h"

#include <cstdio>

namespace kelvaro::templateart {

std::vector<TemplateFile> drawAllTemplates() {
  std::vector<TemplateFile> files{{"btn.bmp", drawBtnFrame()},
                                  {"on.bmp", drawOnFrame()},
                                  {"infocard.bmp", drawInfocardFrame()},
                                  {"type.bmp", drawTypeFrame()}};
  for (int level = 1; level <= kLevelCount; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "level%02d.bmp", level);
    files.push_back({name, drawLevelFrame(level)});
  }
  files.push_back({"pasbtn-mask.bmp", drawPasbtnMask()});
  files.push_back({"disbtn-mask.bmp", drawDisbtnMask()});
  return files;
}

}  // namespace kelvaro::templateart
