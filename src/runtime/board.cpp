/*
 * Board keeps the current value of every control in one map per kind of value (canvas, text,
 * check, selection, file name), filled once by the constructor from kAllControls. Getters and
 * setters find a control through entry, which throws std::logic_error when the control holds no
 * value of that kind. Each setter except setFileName emits changed for its control, and the window
 * setters emit windowChanged.
 */
#include "runtime/board.h"

#include <QFile>
#include <stdexcept>

#include "system/language.h"

namespace kelvaro::runtime {
namespace {

// Asking a control for a value of another kind (the text of a canvas) is a
// programming error.
template <class Map>
auto& entry(Map& map, ControlId id) {
  // Returns a reference into the map, so setters assign the stored value in place.
  auto it = map.find(id);
  if (it == map.end())
    throw std::logic_error("control " + std::string(id.layoutName()) + " holds no such value");
  return it->second;
}

}  // namespace

Bytes readAsset(std::string_view relativePath) {
  // Reads from the Qt resources under ":/assets/"; an asset that cannot be opened gives empty
  // Bytes.
  QFile file(QStringLiteral(":/assets/") + toQString(relativePath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

Board::Board() {
  for (ControlId name : kAllControls) {
    const ControlEntry& control = name.entry();
    switch (control.kind) {
      case ControlKind::Canvas: {
        // A detail of "0" keeps the picture at its own size at the top left; any other detail
        // stretches it over the canvas.
        const auto placement =
            control.detail == "0" ? Placement::NaturalTopLeft : Placement::StretchToFill;
        Canvas canvas(control.place.size(), control.qcolour(), placement);
        // A canvas with no asset keeps only its size, colour and placement until setPicture is
        // called.
        if (!control.asset.empty()) canvas.setPicture(readAsset(control.asset));
        canvases_.emplace(name, std::move(canvas));
        break;
      }
      case ControlKind::PictureBox:
        // No map gets an entry for it, so text, check or canvas calls on a picture box throw.
        break;  // its asset, read when asked for (picture)
      case ControlKind::CheckBox:
      case ControlKind::RadioBox:
        // 1 when the control table sets kChecked, otherwise 0; check and radio boxes also get a
        // translated text.
        checks_.emplace(name, (control.flags & kChecked) ? 1 : 0);
        texts_.emplace(name, translated(control.text));
        break;
      case ControlKind::ComboBox:
        // -1 until setSelection stores an index.
        selections_.emplace(name, -1);
        break;
      case ControlKind::OpenDialog:
      case ControlKind::SaveDialog:
        fileNames_.emplace(name, QString());
        break;
      default:
        // Every other kind holds only its translated text.
        texts_.emplace(name, translated(control.text));
        break;
    }
  }
}

Canvas& Board::canvas(ControlId name) {
  return entry(canvases_, name);
}
const Canvas& Board::canvas(ControlId name) const {
  return entry(canvases_, name);
}
bool Board::hasCanvas(ControlId name) const {
  return canvases_.contains(name);
}

// Picture boxes show a fixed asset; it is read when a box is built, not with
// the board at start.
Bytes Board::picture(ControlId name) const {
  // A picture box's asset is read again on each call; any other control must be a canvas, or entry
  // throws.
  if (name.entry().kind == ControlKind::PictureBox) return readAsset(name.entry().asset);
  return canvas(name).picture();
}

void Board::setPicture(ControlId name, Bytes bytes) {
  canvas(name).setPicture(std::move(bytes));
  // Notified after the picture is stored, so a listener reading it sees the new bytes.
  notify(name);
}

void Board::layerChanged(ControlId name) {
  notify(name);
}

QString Board::text(ControlId name) const {
  return entry(texts_, name);
}
void Board::setText(ControlId name, const QString& text) {
  entry(texts_, name) = text;
  notify(name);
}

int Board::check(ControlId name) const {
  return entry(checks_, name);
}
void Board::setCheck(ControlId name, int state) {
  entry(checks_, name) = state;
  notify(name);
}

int Board::selection(ControlId name) const {
  return entry(selections_, name);
}
void Board::setSelection(ControlId name, int index) {
  entry(selections_, name) = index;
  notify(name);
}

QString Board::fileName(ControlId name) const {
  return entry(fileNames_, name);
}
void Board::setFileName(ControlId name, const QString& path) {
  // Stores the path without emitting changed.
  entry(fileNames_, name) = path;
}

void Board::setWindowHeight(int height) {
  windowHeight_ = height;
  // Both window setters store their value first, so windowChanged listeners read the new state.
  emit windowChanged();
}

void Board::setWindowState(int state) {
  windowState_ = state;
  emit windowChanged();
}

void Board::notify(ControlId name) {
  emit changed(name);
}

}  // namespace kelvaro::runtime
