/*
 * Implements the runtime's services over Qt: file dialogs and message boxes shown over the widget
 * set on them, console messages for unattended runs, settings kept through QSettings, and links
 * opened by the desktop.
 */
#include "app/qt_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "system/texts.h"

namespace kelvaro::app {

std::optional<QString> QtDialogs::run(const runtime::DialogRequest& request) {
  // parent_ is a QPointer, so once the parent widget is destroyed it reads null and the dialog
  // opens without a parent.
  QFileDialog dialog(parent_.data(), request.title, request.directory);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The export never writes at the chosen path, so there is nothing to confirm.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, request.save && !request.confirmOverwrite);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (!request.filter.isEmpty()) dialog.setNameFilter(request.filter);
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  // A cancelled dialog, or an accepted one with no file selected, gives nothing; otherwise the
  // first selected file is the answer.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

void QtMessageBoxes::error(const QString& text) {
  QMessageBox::warning(parent_.data(), QString::fromUtf8(texts::kErrorTitle), text);
}

void QtMessageBoxes::inform(const QString& text) {
  QMessageBox::information(parent_.data(), QString::fromUtf8(texts::kErrorTitle), text);
}

void ConsoleMessages::error(const QString& text) {
  // Only errors set the flag; inform prints the same way but leaves it unchanged.
  anyError_ = true;
  std::fprintf(stderr, "kelvaro: %s\n", text.toUtf8().constData());
}

void ConsoleMessages::inform(const QString& text) {
  std::fprintf(stderr, "kelvaro: %s\n", text.toUtf8().constData());
}

QString QtSettings::value(const QString& key) const {
  return store_.value(key).toString();
}

void QtSettings::setValue(const QString& key, const QString& value) {
  store_.setValue(key, value);
  store_.sync();
}

bool DesktopLinks::open(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

}  // namespace kelvaro::app
