#include "cli/make_workers.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <list>
#include <optional>

#include "cli/cli_support.h"
#include "export/export_job.h"
#include "runtime/files.h"
#include "runtime/interrupt_notifier.h"
#include "runtime/interrupts.h"

namespace kelvaro::cli {
namespace {

namespace interrupts = runtime::interrupts;

// What the parent says about a picture whose worker died making it, and
// about the pictures left when no worker can be started at all.
constexpr const char* kWorkerDied = "the worker making it ended abnormally";
constexpr const char* kNoWorker = "no worker could be started to make it";

constexpr char kRecordEnd = '\0';
const QString kMade = QStringLiteral("made");
const QString kFailed = QStringLiteral("failed");

QByteArray record(const QString& text) {
  return text.toUtf8() + kRecordEnd;
}

// Cuts the first complete record off the front of `buffer`.
std::optional<QString> takeRecord(QByteArray& buffer) {
  const qsizetype end = buffer.indexOf(kRecordEnd);
  if (end < 0) return std::nullopt;
  QString text = QString::fromUtf8(buffer.left(end));
  buffer.remove(0, end + 1);
  return text;
}

class WorkerPool {
 public:
  WorkerPool(const QStringList& pictures, const QStringList& arguments, const QString& outputDir)
      : queue_(pictures.begin(), pictures.end()), arguments_(arguments), outputDir_(outputDir) {}

  int run(int workerCount) {
    const interrupts::StopNotifier wakeups([this] { stopAll(); });
    for (int w = 0; w < workerCount && !queue_.empty(); ++w) start();
    if (interrupts::stopRequested()) stopAll();
    if (running_ > 0) loop_.exec();
    if (interrupts::stopRequested()) return interrupts::exitStatus();
    return anyFailed_ ? 1 : 0;
  }

 private:
  struct Worker {
    QProcess process;
    QByteArray received;  // the start of a record still arriving
    QString picture;      // the picture it is making; empty when none
    qint64 pid = 0;
    bool ended = false;
  };

  void start() {
    Worker& worker = workers_.emplace_back();
    ++running_;
    QProcess& process = worker.process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [this, &worker] { readReports(worker); });
    QObject::connect(&process, &QProcess::finished, [this, &worker] { ended(worker); });
    QObject::connect(&process, &QProcess::errorOccurred,
                     [this, &worker](QProcess::ProcessError error) {
                       if (error == QProcess::FailedToStart) ended(worker);
                     });
    process.start(QCoreApplication::applicationFilePath(), arguments_);
    worker.pid = process.processId();
    handOut(worker);
  }

  // Rule: one picture at a time; no more pictures (or a stop) closes the
  // worker's input, and it ends once its picture is made.
  void handOut(Worker& worker) {
    if (worker.ended || !worker.picture.isEmpty()) return;
    if (queue_.empty() || interrupts::stopRequested()) {
      worker.process.closeWriteChannel();
      return;
    }
    worker.picture = queue_.front();
    queue_.pop_front();
    worker.process.write(record(worker.picture));
  }

  void readReports(Worker& worker) {
    worker.received += worker.process.readAllStandardOutput();
    while (const std::optional<QString> report = takeRecord(worker.received)) {
      const QString folder = report->section(QLatin1Char('\t'), 1);
      if (!folder.isEmpty()) printOutputFolder(folder);
      if (report->section(QLatin1Char('\t'), 0, 0) != kMade) anyFailed_ = true;
      worker.picture.clear();
      handOut(worker);
    }
  }

  // Rule: a worker that ends with a picture unfinished lost it: the picture
  // is named as failed, what the worker left is removed and a new worker
  // takes the pictures still to make. Not so when we are stopping: then the
  // worker was told to stop, and only what a crash left needs removing.
  void ended(Worker& worker) {
    if (worker.ended) return;
    worker.ended = true;
    --running_;
    readReports(worker);
    const bool stopping = interrupts::stopRequested();
    if (!worker.picture.isEmpty() && !stopping) {
      failWith(QStringLiteral("making"), worker.picture, QString::fromUtf8(kWorkerDied));
      anyFailed_ = true;
    }
    const bool clean =
        worker.process.exitStatus() == QProcess::NormalExit && worker.process.exitCode() == 0;
    if (!clean && worker.pid > 0) {
      exporting::removeStagingFoldersOf(outputDir_, worker.pid);
      runtime::removeScratchFoldersOf(worker.pid);
    }
    // Our own program cannot be started again: no worker will make the rest.
    if (worker.process.error() == QProcess::FailedToStart) failTheRest();
    if (!queue_.empty() && !stopping) start();
    if (running_ == 0) loop_.quit();
  }

  void failTheRest() {
    for (; !queue_.empty(); queue_.pop_front())
      failWith(QStringLiteral("making"), queue_.front(), QString::fromUtf8(kNoWorker));
    anyFailed_ = true;
  }

  // Rule: on a signal no picture is handed out any more; each worker gets the
  // signal too (when it was sent to us alone) and stops at its next check.
  // Windows gives a console's Ctrl-C and close to every process attached to
  // it, the workers included; one that missed it ends after its picture,
  // its input closed.
  void stopAll() {
    queue_.clear();
    for (Worker& worker : workers_) {
      if (worker.ended) continue;
#ifndef _WIN32
      if (worker.pid > 0) ::kill(static_cast<pid_t>(worker.pid), interrupts::caughtSignal());
#endif
      worker.process.closeWriteChannel();
    }
  }

  std::deque<QString> queue_;
  QStringList arguments_;
  QString outputDir_;
  std::list<Worker> workers_;  // a worker's address must not change: its signals hold it
  int running_ = 0;
  bool anyFailed_ = false;
  QEventLoop loop_;
};

// The next picture the parent handed out; nothing once it has no more, has
// gone away, or a signal came.
std::optional<QString> nextPicture(QByteArray& pending) {
  while (true) {
    if (std::optional<QString> picture = takeRecord(pending)) return picture;
    if (interrupts::stopRequested()) return std::nullopt;
#ifdef _WIN32
    // No poll() on a pipe: the read blocks until a picture comes or the
    // parent, stopping too, closes our input.
    char chunk[4096];
    const int n = ::_read(0, chunk, sizeof chunk);
    if (interrupts::stopRequested() || n <= 0) return std::nullopt;
#else
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupts::wakeupFd(), POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) return std::nullopt;
    if (interrupts::stopRequested()) return std::nullopt;
    if (waits[0].revents == 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
#endif
    pending.append(chunk, n);
  }
}

void sendReport(const PictureOutcome& outcome) {
  const QByteArray bytes =
      record((outcome.complete ? kMade : kFailed) + QLatin1Char('\t') + outcome.folder);
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

}  // namespace

void printOutputFolder(const QString& folder) {
  std::printf("%s\n", QDir::toNativeSeparators(QDir::cleanPath(folder)).toLocal8Bit().constData());
  std::fflush(stdout);
}

int makeInWorkers(const QStringList& pictures, int workerCount, const QStringList& workerArguments,
                  const QString& outputDir) {
  return WorkerPool(pictures, workerArguments, outputDir).run(workerCount);
}

int serveAsWorker(const MakePicture& make) {
#ifdef _WIN32
  // Records are bytes: no newline or end-of-file translation.
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
#endif
  QByteArray pending;
  while (const std::optional<QString> picture = nextPicture(pending)) {
    const PictureOutcome outcome = make(*picture);
    // Stopped midway: no report, so that a parent that goes on names the
    // picture as lost.
    if (interrupts::stopRequested() && outcome.folder.isEmpty()) break;
    sendReport(outcome);
  }
  return interrupts::stopRequested() ? interrupts::exitStatus() : 0;
}

}  // namespace kelvaro::cli
