// The services of the running program, over Qt widgets.
#pragma once

#include <QPointer>
#include <QSettings>
#include <QWidget>

#include "runtime/services.h"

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

// Messages of a window that runs unattended (--screenshot, --press): no
// box waits for a click that never comes; each goes to standard error, and
// the program remembers that something went wrong, to exit non-zero.
class ConsoleMessages final : public runtime::MessageBoxes {
 public:
  void error(const QString& text) override;
  void inform(const QString& text) override;
  bool anyError() const { return anyError_; }

 private:
  bool anyError_ = false;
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
