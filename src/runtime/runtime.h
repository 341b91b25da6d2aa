// The operations handlers use to reach controls: pictures and handles,
// drawing, snapshots, gradients, dialogs, links, windows and the event pump.
#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "runtime/board.h"
#include "runtime/program_state.h"
#include "runtime/services.h"
#include "system/language.h"

namespace kelvaro::runtime {

// red + 256 green + 65536 blue.
constexpr std::int32_t colourValue(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}

class Runtime {
 public:
  Runtime(Board& board, Services services) : board_(board), services_(services) {}

  Board& board() { return board_; }
  ProgramState& state() { return state_; }
  const Services& services() const { return services_; }

  // A handle for the picture, never 0, valid until unloadPicture. Bytes that
  // do not decode still give a handle; drawing it draws nothing.
  int loadPicture(const Bytes& picture);
  // Releasing an unknown or already released handle does nothing.
  void unloadPicture(int handle);
  std::size_t liveHandles() const { return handles_.size(); }

  void clearCanvas(ControlId canvas);
  // mode -c leaves source pixels of colour c (a colourValue) undrawn.
  void drawPicture(ControlId canvas, int handle, int left, int top, int width, int height,
                   std::optional<std::int32_t> mode = std::nullopt);
  Bytes snapshotCanvas(ControlId canvas, std::optional<QSize> size = std::nullopt);
  void fillGradient(ControlId canvas, int left, int top, int width, int height, int direction,
                    std::int32_t from, std::int32_t to);

  void openLink(ControlId hyperlinkBox);
  // 1 when the user confirmed; the dialog's file name then holds the path.
  int showOpenDialog(ControlId dialog);
  void loadWindow(WindowId window, bool modal);
  void destroyWindow(WindowId window);
  void processEvents();
  // Tells the user through the message-box service; the handler gives codes
  // and files, the service chooses the words.
  void report(const Problem& problem);

 private:
  QString startFolder(bool save) const;

  Board& board_;
  Services services_;
  ProgramState state_;
  std::map<int, QImage> handles_;
  int nextHandle_ = 1;
};

// Turns "Desc|*.a;*.b|Desc2|*.c" into Qt's "Desc (*.a *.b);;Desc2 (*.c)".
QString toQtFilter(const QString& pipeFilter);
// The open dialogs' filter in `language`: every picture first, then one entry
// per reader of the picture library, named by its format, with its extensions.
QString pictureFilter(Language language);

}  // namespace kelvaro::runtime
