// The services of the running program, over Qt widgets.
#pragma once

#include "runtime/services.h"

#include <QPointer>
#include <QWidget>

namespace kelvaro::app {

class QtDialogs final : public runtime::Dialogs {
 public:
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  std::optional<QString> run(const runtime::DialogRequest& request) override;

 private:
  QPointer<QWidget> parent_;
};

class QtMessageBoxes final : public runtime::MessageBoxes {
 public:
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  void error(const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

class DesktopLinks final : public runtime::LinkOpener {
 public:
  bool open(const QUrl& url) override;
};

}  // namespace kelvaro::app
