/*
 * Wires one running program together. The constructor fills the runtime's services with scripted
 * ones where given and Qt-backed ones otherwise, builds the runtime over the board, restores the
 * remembered choices, builds the main window and sets it as the parent of the dialogs and message
 * boxes. As window host, the shell shows the main window or builds the help window afresh, and
 * closes them.
 */
#include "app/shell.h"

#include <QCoreApplication>

#include "compose/recent_pictures.h"
#include "export/export_job.h"
#include "export/output_layout.h"
#include "system/interrupts.h"

namespace kelvaro::app {

Shell::Shell(runtime::Dialogs* dialogs, runtime::MessageBoxes* messages, runtime::LinkOpener* links,
             runtime::Settings* settings) {
  if (settings == nullptr) {
    qtSettings_ = std::make_unique<QtSettings>();
    settings = qtSettings_.get();
  }
  runtime::Services services;
  services.dialogs = dialogs != nullptr ? dialogs : &qtDialogs_;
  services.messages = messages != nullptr ? messages : &qtMessages_;
  services.links = links != nullptr ? links : &desktopLinks_;
  services.pump = &pump_;
  services.clock = &clock_;
  services.windows = this;
  services.settings = settings;
  runtime_ = std::make_unique<runtime::Runtime>(board_, services);
  exporting::restoreOutputLayout(*runtime_);
  exporting::restoreExportFolder(*runtime_);
  compose::restoreImportFolder(*runtime_);
  main_ = std::make_unique<MainWindow>(*runtime_);
  // Dialogs and message boxes opened before this point have no parent widget.
  qtDialogs_.setParentWidget(main_.get());
  qtMessages_.setParentWidget(main_.get());
  watchInterrupts();
}

// Every event loop ends, the export's pump included, so the export sees the
// signal at its next kind and unwinds before exec() returns.
void Shell::watchInterrupts() {
  interrupts_ = std::make_unique<runtime::interrupts::StopNotifier>(
      [] { QCoreApplication::exit(runtime::interrupts::exitStatus()); });
}

Shell::~Shell() {
  delete help_.data();
}

void Shell::loadWindow(runtime::WindowId window, bool modal) {
  if (window == runtime::WindowId::Main) {
    main_->show();
    return;
  }
  // Each opening builds the help window afresh.
  delete help_.data();
  help_ = new HelpWindow(*runtime_, main_.get());
  // Qt deletes the window when it closes, and help_, being a QPointer, then reads null, so the
  // delete above and the one in the destructor do nothing for a closed window.
  help_->setAttribute(Qt::WA_DeleteOnClose);
  help_->move(main_->geometry().center() - help_->rect().center());
  if (modal) {
    help_->exec();
  } else {
    help_->show();
  }
}

void Shell::destroyWindow(runtime::WindowId window) {
  if (window == runtime::WindowId::Main) {
    // Every window other than Main is the help window; when none is open, nothing happens.
    main_->close();
  } else if (help_) {
    help_->done(0);
  }
}

}  // namespace kelvaro::app
