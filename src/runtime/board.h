// The board: the state of every control of the main window, by its id.
// Widgets show it and handlers change it; nothing else holds truth.
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "runtime/canvas.h"
#include "runtime/control_ids.h"
#include "runtime/window_frame.h"

namespace kelvaro::runtime {

class Board : public QObject {
  Q_OBJECT

 public:
  // Builds every control's model from the control table, with its initial
  // texts, states and canvas pictures; picture boxes read their asset when
  // asked for it.
  Board();

  Canvas& canvas(ControlId id);
  const Canvas& canvas(ControlId id) const;
  bool hasCanvas(ControlId id) const;

  // Canvas or picture box picture: exactly the bytes last written, or empty.
  Bytes picture(ControlId id) const;
  void setPicture(ControlId id, Bytes bytes);
  // Tells the views that a canvas's drawing layer changed.
  void layerChanged(ControlId id);

  // Edit box text, button caption, label text.
  QString text(ControlId id) const;
  void setText(ControlId id, const QString& text);

  // Check box and radio box: 1 on, 0 off.
  int check(ControlId id) const;
  void setCheck(ControlId id, int state);

  // Combo box selection, 0-based, -1 for none.
  int selection(ControlId id) const;
  void setSelection(ControlId id, int index);

  // Common dialog file name.
  QString fileName(ControlId id) const;
  void setFileName(ControlId id, const QString& path);

  int windowHeight() const { return windowHeight_; }
  void setWindowHeight(int height);
  int windowState() const { return windowState_; }
  void setWindowState(int state);

 signals:
  void changed(kelvaro::runtime::ControlId id);
  void windowChanged();

 private:
  void notify(ControlId id);

  std::map<ControlId, Canvas> canvases_;
  std::map<ControlId, QString> texts_;
  std::map<ControlId, int> checks_;
  std::map<ControlId, int> selections_;
  std::map<ControlId, QString> fileNames_;
  int windowHeight_ = kFullHeight;
  int windowState_ = 0;
};

// Reads an asset committed under assets/ and built into the program.
Bytes readAsset(std::string_view relativePath);

}  // namespace kelvaro::runtime
