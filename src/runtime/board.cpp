#include "runtime/board.h"

#include <QFile>
#include <stdexcept>

namespace kelvaro::runtime {
namespace {

template <class Map>
auto& entry(Map& map, std::string_view name) {
  auto it = map.find(name);
  if (it == map.end()) throw std::logic_error("no such control: " + std::string(name));
  return it->second;
}

}  // namespace

Bytes readAsset(std::string_view relativePath) {
  QFile file(QStringLiteral(":/assets/") + toQString(relativePath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

Board::Board() {
  for (const ControlSpec& control : controlTable()) {
    const std::string name(control.name);
    switch (control.kind) {
      case ControlKind::Canvas: {
        const auto placement =
            control.detail == "0" ? Placement::NaturalTopLeft : Placement::StretchToFill;
        Canvas canvas(control.place.size(), control.qcolour(), placement);
        if (!control.asset.empty()) canvas.setPicture(readAsset(control.asset));
        canvases_.emplace(name, std::move(canvas));
        break;
      }
      case ControlKind::PictureBox:
        pictureBoxes_.emplace(name, readAsset(control.asset));
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioBox:
        checks_.emplace(name, (control.flags & kChecked) ? 1 : 0);
        texts_.emplace(name, toQString(control.text));
        break;
      case ControlKind::ComboBox:
        selections_.emplace(name, -1);
        break;
      case ControlKind::OpenDialog:
      case ControlKind::SaveDialog:
        fileNames_.emplace(name, QString());
        break;
      default:
        texts_.emplace(name, toQString(control.text));
        break;
    }
  }
}

Canvas& Board::canvas(std::string_view name) {
  return entry(canvases_, name);
}
const Canvas& Board::canvas(std::string_view name) const {
  return entry(canvases_, name);
}
bool Board::hasCanvas(std::string_view name) const {
  return canvases_.contains(name);
}

Bytes Board::picture(std::string_view name) const {
  if (auto it = pictureBoxes_.find(name); it != pictureBoxes_.end()) return it->second;
  return canvas(name).picture();
}

void Board::setPicture(std::string_view name, Bytes bytes) {
  canvas(name).setPicture(std::move(bytes));
  notify(name);
}

void Board::layerChanged(std::string_view name) {
  notify(name);
}

QString Board::text(std::string_view name) const {
  return entry(texts_, name);
}
void Board::setText(std::string_view name, const QString& text) {
  entry(texts_, name) = text;
  notify(name);
}

int Board::check(std::string_view name) const {
  return entry(checks_, name);
}
void Board::setCheck(std::string_view name, int state) {
  entry(checks_, name) = state;
  notify(name);
}

int Board::selection(std::string_view name) const {
  return entry(selections_, name);
}
void Board::setSelection(std::string_view name, int index) {
  entry(selections_, name) = index;
  notify(name);
}

QString Board::fileName(std::string_view name) const {
  return entry(fileNames_, name);
}
void Board::setFileName(std::string_view name, const QString& path) {
  entry(fileNames_, name) = path;
}

void Board::setWindowHeight(int height) {
  windowHeight_ = height;
  emit windowChanged();
}

void Board::setWindowState(int state) {
  windowState_ = state;
  emit windowChanged();
}

void Board::notify(std::string_view name) {
  emit changed(toQString(name));
}

}  // namespace kelvaro::runtime
