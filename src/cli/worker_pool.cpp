#include "cli/worker_pool.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <memory>
#include <optional>

#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "system/files.h"
#include "system/interrupt_notifier.h"
#include "system/interrupts.h"

namespace kelvaro::cli {
namespace {

namespace interrupts = runtime::interrupts;

// What the parent says about an item whose worker died on it, and about the
// items left when no worker can be started at all.
constexpr const char* kWorkerDied = "the worker making it ended abnormally";
constexpr const char* kNoWorker = "no worker could be started to make it";

// After reading a worker's reports the parent stops listening to it for this
// long. Each report is written the moment its item is done (so a worker that
// dies has sent all it made), but a worker on small files then wakes the
// parent once per handful of them: a wake-up per item, two context switches
// on cores the workers need, cost about a fifth of the work itself.
constexpr int kGatherMs = 2;
// The most items a worker holds: enough for kGatherMs of the quickest items
// (a file refused as already there takes some 20 microseconds).
constexpr std::size_t kMaxHeld = 256;

constexpr char kRecordEnd = '\0';
const QString kMade = QStringLiteral("made");
const QString kFailed = QStringLiteral("failed");
const QString kWorkerOption = QStringLiteral("--worker");

// Options that workers are not handed: their own -j is 1, their items are
// files, and --worker comes first.
const QStringList kNotForWorkers{QStringLiteral("jobs"), QStringLiteral("recursive"),
                                 QStringLiteral("worker"), QStringLiteral("help")};

// A name's bytes go as they are, those that are not UTF-8 included.
QByteArray record(const QString& text) {
  return runtime::bytesOfName(text) + kRecordEnd;
}

#ifndef _WIN32
// Everything the non-blocking `fd` holds now; `atEnd` once the writer is gone.
QByteArray readAvailable(int fd, bool* atEnd) {
  QByteArray data;
  char chunk[16384];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      data.append(chunk, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    *atEnd = n == 0 || errno != EAGAIN;
    return data;
  }
}
#endif

#ifdef _WIN32
// Rule: the workers live in one job object that kills them when its last
// handle closes, and only the parent holds one: when the parent ends, killed
// or not, its workers end with it.
void tieToThisProcess(qint64 pid) {
  static const HANDLE job = [] {
    const HANDLE made = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (made != nullptr)
      ::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return made;
  }();
  if (job == nullptr || pid <= 0) return;
  const HANDLE process =
      ::OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return;
  ::AssignProcessToJobObject(job, process);
  ::CloseHandle(process);
}
#else
// Rule, in the child before it runs the worker: the parent's death sends it
// SIGTERM, on which it stops as on Ctrl-C, removing what it started (so no
// file appears that the parent would not have listed). A parent that died
// before that was set is seen as a new parent process.
void stopWhenParentDies(pid_t parent) {
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
  if (::getppid() != parent) ::_exit(128 + SIGTERM);
}
#endif

// Cuts the first complete record off the front of `buffer`.
std::optional<QString> takeRecord(QByteArray& buffer) {
  const qsizetype end = buffer.indexOf(kRecordEnd);
  if (end < 0) return std::nullopt;
  QString text = runtime::nameFromBytes(buffer.left(end));
  buffer.remove(0, end + 1);
  return text;
}

class WorkerPool {
 public:
  explicit WorkerPool(const WorkPlan& plan)
      : arguments_(plan.workerArguments),
        cleanUp_(plan.cleanUp),
        itemsAhead_(static_cast<std::size_t>(std::max(1, plan.itemsAhead))) {}

  // Starts the workers; they wait for their items until run().
  void start(int workerCount) {
    for (int w = 0; w < workerCount; ++w) startWorker();
  }

  int run(const QList<WorkItem>& items) {
    queue_.assign(items.begin(), items.end());
    handingOut_ = true;
    const interrupts::StopNotifier wakeups([this] { stopAll(); });
    for (Worker& worker : workers_) handOut(worker);
    // Every worker started ended meanwhile: one more, or the items are named.
    if (running_ == 0 && !queue_.empty()) startWorker();
    if (interrupts::stopRequested()) stopAll();
    if (running_ > 0) loop_.exec();
    if (interrupts::stopRequested()) return interrupts::exitStatus();
    return anyFailed_ ? 1 : 0;
  }

 private:
  struct Worker {
    QProcess process;
    QByteArray received;         // the start of a record still arriving
    std::deque<WorkItem> items;  // handed out, in order: the first is the one it is on
    qint64 pid = 0;
    bool ended = false;
    // Our end of the pipe on the worker's standard output, where its reports
    // come: a pipe of our own rather than QProcess's, whose notifier would
    // wake us for every report.
    int reports = -1;
    bool reportsEnded = false;
    std::unique_ptr<QSocketNotifier> reportsReadable;
    std::size_t held = 0;  // how many items it may hold; see holdMore()

    ~Worker() {
      reportsReadable.reset();
#ifndef _WIN32
      if (reports >= 0) ::close(reports);
#endif
    }
  };

  void startWorker() {
    Worker& worker = workers_.emplace_back();
    worker.held = itemsAhead_;
    ++running_;
#ifdef _WIN32
    // Windows has no child-process modifier to hand the worker a pipe of our
    // own: its reports come on QProcess's, read as they arrive.
    QProcess& process = worker.process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, &worker] {
      const std::size_t holding = worker.items.size();
      readReports(worker);
      holdMore(worker, holding);
      handOut(worker);
    });
#else
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return ended(worker);
    worker.reports = ends[0];
    ::fcntl(worker.reports, F_SETFL, O_NONBLOCK);
    worker.reportsReadable = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    QObject::connect(worker.reportsReadable.get(), &QSocketNotifier::activated,
                     [this, &worker] { gatherReports(worker); });
    QProcess& process = worker.process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const int reportsEnd = ends[1];
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([reportsEnd, parent] {
      ::dup2(reportsEnd, STDOUT_FILENO);
      stopWhenParentDies(parent);
    });
#endif
    QObject::connect(&process, &QProcess::finished, [this, &worker] { ended(worker); });
    QObject::connect(&process, &QProcess::errorOccurred,
                     [this, &worker](QProcess::ProcessError error) {
                       if (error == QProcess::FailedToStart) ended(worker);
                     });
    process.start(QCoreApplication::applicationFilePath(), arguments_);
#ifndef _WIN32
    ::close(reportsEnd);
#endif
    worker.pid = process.processId();
#ifdef _WIN32
    tieToThisProcess(worker.pid);
#endif
    handOut(worker);
  }

  // Rule: having read, stop listening for kGatherMs, so that the reports
  // of small items come a handful at a time.
  void gatherReports(Worker& worker) {
    worker.reportsReadable->setEnabled(false);
    const std::size_t holding = worker.items.size();
    readReports(worker);
    holdMore(worker, holding);
    handOut(worker);
    if (worker.ended || worker.reportsEnded) return;
    QTimer::singleShot(kGatherMs, worker.reportsReadable.get(), [&worker] {
      if (!worker.ended) worker.reportsReadable->setEnabled(true);
    });
  }

  // Rule: a worker that did every item it held between two reads may have
  // waited for more: it may hold twice as many. One that did fewer than half
  // holds half as many again, never fewer than at first. So a worker on
  // quick items holds about kGatherMs of them, and one on slow items as few
  // as the command says: the last items are still shared out evenly.
  void holdMore(Worker& worker, std::size_t holding) {
    const std::size_t done = holding - worker.items.size();
    if (holding == worker.held && done == holding) {
      worker.held = std::min(worker.held * 2, kMaxHeld);
    } else if (done * 2 < holding) {
      worker.held = std::max(worker.held / 2, itemsAhead_);
    }
  }

  // Rule: a worker holds its share of items in order, so that it finds its
  // next one waiting when it finishes one; no more items (or a stop) closes
  // its input, and it ends once the items it holds are done.
  void handOut(Worker& worker) {
    if (worker.ended || !handingOut_) return;
    QByteArray records;
    while (worker.items.size() < worker.held && !queue_.empty() && !interrupts::stopRequested()) {
      const WorkItem& item = worker.items.emplace_back(queue_.front());
      queue_.pop_front();
      records += record(item.input) + record(item.target);
    }
    if (!records.isEmpty()) worker.process.write(records);
    if (queue_.empty() || interrupts::stopRequested()) worker.process.closeWriteChannel();
  }

  void readReports(Worker& worker) {
#ifdef _WIN32
    worker.received += worker.process.readAllStandardOutput();
#else
    if (worker.reports < 0) return;
    worker.received += readAvailable(worker.reports, &worker.reportsEnded);
#endif
    while (const std::optional<QString> report = takeRecord(worker.received)) {
      const QString output = report->section(QLatin1Char('\t'), 1);
      if (!output.isEmpty()) printOutput(output);
      if (report->section(QLatin1Char('\t'), 0, 0) != kMade) anyFailed_ = true;
      if (!worker.items.empty()) worker.items.pop_front();
    }
  }

  // Rule: a worker that ends with items unfinished lost the one it was on:
  // that item is named as failed, what the worker left is removed and a new
  // worker takes the items still to do, those it held first. Not so when we
  // are stopping: then the worker was told to stop, and only what a crash
  // left needs removing.
  void ended(Worker& worker) {
    if (worker.ended) return;
    worker.ended = true;  // before its last reports: it takes no more items
    --running_;
    if (worker.reportsReadable) worker.reportsReadable->setEnabled(false);
    // Gone: every report it sent is in the pipe.
    readReports(worker);
    const bool stopping = interrupts::stopRequested();
    const std::optional<WorkItem> lost =
        worker.items.empty() ? std::nullopt : std::optional(worker.items.front());
    if (lost && !stopping) {
      failWith(QStringLiteral("making"), lost->input, QString::fromUtf8(kWorkerDied));
      anyFailed_ = true;
      queue_.insert(queue_.begin(), worker.items.begin() + 1, worker.items.end());
    }
    worker.items.clear();
    const bool clean =
        worker.process.exitStatus() == QProcess::NormalExit && worker.process.exitCode() == 0;
    if (!clean && worker.pid > 0) {
      if (cleanUp_) cleanUp_(worker.pid, lost ? &*lost : nullptr);
      runtime::removeScratchFoldersOf(worker.pid);
    }
    // Our own program cannot be started again: no worker will do the rest.
    if (worker.pid <= 0) failTheRest();
    if (!queue_.empty() && !stopping) startWorker();
    if (running_ == 0) loop_.quit();
  }

  void failTheRest() {
    if (queue_.empty()) return;
    for (; !queue_.empty(); queue_.pop_front())
      failWith(QStringLiteral("making"), queue_.front().input, QString::fromUtf8(kNoWorker));
    anyFailed_ = true;
  }

  // Rule: on a signal no item is handed out any more; each worker gets the
  // signal too (when it was sent to us alone) and stops at its next check.
  // Windows gives a console's Ctrl-C and close to every process attached to
  // it, the workers included; one that missed it ends after the items it
  // holds, its input closed.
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

  std::deque<WorkItem> queue_;
  QStringList arguments_;
  CleanUpAfter cleanUp_;
  std::size_t itemsAhead_;
  bool handingOut_ = false;    // from run() on: the items are known
  std::list<Worker> workers_;  // a worker's address must not change: its signals hold it
  int running_ = 0;
  bool anyFailed_ = false;
  QEventLoop loop_;
};

// Rule: a signal ends the run before the next item; the item it came in
// stopped itself and left nothing.
int runHere(const QList<WorkItem>& items, const WorkOn& work) {
  bool allDone = true;
  for (const WorkItem& item : items) {
    if (interrupts::stopRequested()) break;
    const ItemOutcome outcome = work(item);
    if (!outcome.output.isEmpty()) printOutput(outcome.output);
    allDone = outcome.complete && allDone;
  }
  if (interrupts::stopRequested()) return interrupts::exitStatus();
  return allDone ? 0 : 1;
}

// Waits for the next record the parent sends; nothing once it has no more,
// has gone away, or a signal came.
std::optional<QString> nextRecord(QByteArray& pending) {
  while (true) {
    if (std::optional<QString> text = takeRecord(pending)) return text;
    if (interrupts::stopRequested()) return std::nullopt;
#ifdef _WIN32
    // No poll() on a pipe: the read blocks until items come or the parent,
    // stopping too, closes our input.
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

std::optional<WorkItem> nextItem(QByteArray& pending) {
  std::optional<QString> input = nextRecord(pending);
  if (!input) return std::nullopt;
  std::optional<QString> target = nextRecord(pending);
  if (!target) return std::nullopt;
  return WorkItem{*input, *target};
}

void sendReport(const ItemOutcome& outcome) {
  const QByteArray bytes =
      record((outcome.complete ? kMade : kFailed) + QLatin1Char('\t') + outcome.output);
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

}  // namespace

void printOutput(const QString& path) {
  std::printf("%s\n", runtime::shownName(QDir::cleanPath(path)).toUtf8().constData());
  std::fflush(stdout);
}

int jobsFor(int jobs, const QStringList& inputs, bool recursive) {
  return recursive || inputs.size() > 1 ? jobs : 1;
}

int runWork(const WorkPlan& plan, const FindItems& find, const WorkOn& work) {
  int exitCode = 0;
  if (plan.jobs <= 1) {
    const std::optional<QList<WorkItem>> items = find(&exitCode);
    if (!items) return exitCode;
    const int status = runHere(*items, work);
    return status != 0 ? status : exitCode;
  }
  WorkerPool pool(plan);
  pool.start(plan.jobs);
  const std::optional<QList<WorkItem>> items = find(&exitCode);
  // Nothing to do: the workers, given no items, end at once.
  const int status = pool.run(items ? *items : QList<WorkItem>());
  return items && status != 0 ? status : exitCode;
}

QStringList workerArgumentsFor(const Command& command, const QCommandLineParser& parser) {
  QStringList args{QString::fromUtf8(command.name.data(), qsizetype(command.name.size())),
                   kWorkerOption};
  for (const QCommandLineOption& option : fullCommandLine(command).options) {
    const QString name = option.names().constLast();
    if (kNotForWorkers.contains(name) || !parser.isSet(name)) continue;
    if (option.valueName().isEmpty()) {
      args << QStringLiteral("--") + name;
      continue;
    }
    for (const QString& value : parser.values(name)) args << QStringLiteral("--") + name << value;
  }
  return args;
}

QCommandLineOption workerOption() {
  QCommandLineOption worker(kWorkerOption.mid(2),
                            "Internal: a worker of -j, fed its files on standard input.");
  worker.setFlags(QCommandLineOption::HiddenFromHelp);
  return worker;
}

bool isWorker(const QStringList& args) {
  return args.contains(kWorkerOption);
}

int serveAsWorker(const WorkOn& work) {
#ifdef _WIN32
  // Records are bytes: no newline or end-of-file translation.
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
#endif
  QByteArray pending;
  while (const std::optional<WorkItem> item = nextItem(pending)) {
    const ItemOutcome outcome = work(*item);
    // Stopped midway: no report, so that a parent that goes on names the
    // item as lost.
    if (interrupts::stopRequested() && outcome.output.isEmpty()) break;
    sendReport(outcome);
  }
  return interrupts::stopRequested() ? interrupts::exitStatus() : 0;
}

bool toldToDieOn(const QString& input) {
  const QString dieOn = qEnvironmentVariable("KELVARO_TEST_WORKER_ABORT_ON");
  return !dieOn.isEmpty() && QFileInfo(input).fileName() == dieOn;
}

void dieAsACrashWould() {
#ifndef _WIN32
  const rlimit noCoreFile{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCoreFile);
#endif
  std::abort();
}

}  // namespace kelvaro::cli
