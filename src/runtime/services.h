// What handlers need from outside the board: dialogs, message boxes, the link
// opener, the event pump, the clock, the window host and the settings kept
// between runs. The shell implements them over Qt widgets; tests and the
// command line script them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "system/problems.h"

namespace kelvaro::runtime {

struct DialogRequest {
  QString title;
  bool save = false;
  QString filter;       // Qt form: "Description (*.a *.b);;..." or empty
  QString initialName;  // file name proposed
  QString directory;    // folder the dialog opens in
  // A save dialog asks before an existing file is chosen: for callers that
  // write at the chosen path itself.
  bool confirmOverwrite = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The confirmed full path (with '/' separators), or nothing when cancelled.
  virtual std::optional<QString> run(const DialogRequest& request) = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void error(const QString& text) = 0;
  // Something the user should know that went right (a choice that takes
  // effect later).
  virtual void inform(const QString& text) = 0;
  // A handler's problem, put into the interface's language and shown
  // with error(). Services that need the codes themselves override it.
  virtual void report(const Problem& problem);
};

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual bool open(const QUrl& url) = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Runs pending window messages; other handlers may run inside.
  virtual void processEvents() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  virtual std::int64_t steadyMillis() const = 0;
};

enum class WindowId { Main, Help };

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Creates and shows the window; a modal one returns when it is destroyed.
  virtual void loadWindow(WindowId window, bool modal) = 0;
  virtual void destroyWindow(WindowId window) = 0;
};

// Choices the user makes once and keeps between runs. The program keeps them
// with QSettings (app/qt_services.h); tests give a store of their own so that
// nothing of the user's is read or written.
class Settings {
 public:
  virtual ~Settings() = default;
  // An empty string when the key was never set.
  virtual QString value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const QString& value) = 0;
};

struct Services {
  Dialogs* dialogs = nullptr;
  MessageBoxes* messages = nullptr;
  LinkOpener* links = nullptr;
  EventPump* pump = nullptr;
  Clock* clock = nullptr;
  WindowHost* windows = nullptr;
  Settings* settings = nullptr;  // none: choices last until the program ends
};

}  // namespace kelvaro::runtime
