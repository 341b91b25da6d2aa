// The services of the running program, over Qt widgets.
#pragma once

#include "runtime/services.h"

#include <QPointer>
#include <QSettings>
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
  void inform(const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

// The program's settings, where QSettings keeps them for this user (the
// organisation and application names are set in main), or an INI file the
// caller names.
class QtSettings final : public runtime::Settings {
 public:
  QtSettings() = default;
  explicit QtSettings(const QString& iniFile) : store_(iniFile, QSettings::IniFormat) {}
  QString value(const QString& key) const override;
  // Written through at once: a choice survives a program that is killed.
  void setValue(const QString& key, const QString& value) override;

 private:
  QSettings store_;
};

class DesktopLinks final : public runtime::LinkOpener {
 public:
  bool open(const QUrl& url) override;
};

}  // namespace kelvaro::app
