// Everything one running program holds: the board, the services over Qt
// widgets, the runtime and the windows.
#pragma once

#include "app/help_window.h"
#include "app/main_window.h"
#include "app/qt_services.h"
#include "system/interrupt_notifier.h"
#include "runtime/offscreen.h"

#include <QPointer>

#include <memory>

namespace kelvaro::app {

class Shell final : public runtime::WindowHost {
 public:
  // Dialogs, message boxes, links and settings may be scripted (tests); the
  // real ones otherwise. The remembered choices are read here, before the
  // window is built.
  // When signals are caught (runtime::interrupts::install), one ends the
  // event loop with 128 + the signal, after a running export stopped and
  // removed what it made.
  explicit Shell(runtime::Dialogs* dialogs = nullptr, runtime::MessageBoxes* messages = nullptr,
                 runtime::LinkOpener* links = nullptr, runtime::Settings* settings = nullptr);
  ~Shell() override;

  runtime::Board& board() { return board_; }
  runtime::Runtime& runtime() { return *runtime_; }
  MainWindow& mainWindow() { return *main_; }
  HelpWindow* helpWindow() const { return help_.data(); }

  void loadWindow(runtime::WindowId window, bool modal) override;
  void destroyWindow(runtime::WindowId window) override;

 private:
  void watchInterrupts();

  runtime::Board board_;
  QtDialogs qtDialogs_;
  QtMessageBoxes qtMessages_;
  DesktopLinks desktopLinks_;
  std::unique_ptr<QtSettings> qtSettings_;  // made only when no settings are given
  runtime::CoreEventPump pump_;
  runtime::SystemClock clock_;
  std::unique_ptr<runtime::Runtime> runtime_;
  std::unique_ptr<MainWindow> main_;
  QPointer<HelpWindow> help_;
  std::unique_ptr<runtime::interrupts::StopNotifier> interrupts_;
};

}  // namespace kelvaro::app
