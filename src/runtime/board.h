// The board: the state of every control of the main window, by its layout
// name. Widgets show it and handlers change it; nothing else holds truth.
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "runtime/canvas.h"
#include "runtime/control_table.h"

namespace kelvaro::runtime {

inline constexpr int kCompactHeight = 329;
inline constexpr int kFullHeight = 510;
inline constexpr int kWindowWidth = 719;

class Board : public QObject {
  Q_OBJECT

 public:
  // Builds every control's model from the control table, with its initial
  // texts, states and pictures (templates and masks from the assets).
  Board();

  Canvas& canvas(std::string_view name);
  const Canvas& canvas(std::string_view name) const;
  bool hasCanvas(std::string_view name) const;

  // Canvas or picture box picture: exactly the bytes last written, or empty.
  Bytes picture(std::string_view name) const;
  void setPicture(std::string_view name, Bytes bytes);
  // Tells the views that a canvas's drawing layer changed.
  void layerChanged(std::string_view name);

  // Edit box text, button caption, label text.
  QString text(std::string_view name) const;
  void setText(std::string_view name, const QString& text);

  // Check box and radio box: 1 on, 0 off.
  int check(std::string_view name) const;
  void setCheck(std::string_view name, int state);

  // Combo box selection, 0-based, -1 for none.
  int selection(std::string_view name) const;
  void setSelection(std::string_view name, int index);

  // Common dialog file name.
  QString fileName(std::string_view name) const;
  void setFileName(std::string_view name, const QString& path);

  int windowHeight() const { return windowHeight_; }
  void setWindowHeight(int height);
  int windowState() const { return windowState_; }
  void setWindowState(int state);

 signals:
  void changed(const QString& name);
  void windowChanged();

 private:
  void notify(std::string_view name);

  std::map<std::string, Canvas, std::less<>> canvases_;
  std::map<std::string, Bytes, std::less<>> pictureBoxes_;
  std::map<std::string, QString, std::less<>> texts_;
  std::map<std::string, int, std::less<>> checks_;
  std::map<std::string, int, std::less<>> selections_;
  std::map<std::string, QString, std::less<>> fileNames_;
  int windowHeight_ = kFullHeight;
  int windowState_ = 0;
};

// Reads an asset committed under assets/ and built into the program.
Bytes readAsset(std::string_view relativePath);

}  // namespace kelvaro::runtime
