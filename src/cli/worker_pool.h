// make and convert over many files: one item after the other in this
// process, or with -j N in worker processes of this program, each handed
// its items over its standard input in order, a few ahead, and reporting
// each one done, so that the parent always knows which item each worker is
// on. A worker that dies takes only that item with it: the parent names it
// as failed, removes what the worker left and starts a new worker for the
// items still to do.
//
// The records on the pipes end with a NUL byte (a file name may hold a line
// break): to a worker, an item's input and then its target; from it, on its
// standard output, "made<TAB>output" or "failed<TAB>output" per item it
// finished, the output empty when none was made.
#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "cli/commands.h"

namespace kelvaro::cli {

// One file to work on and where its output goes: for make, the folder that
// receives its icon folder; for convert, the BLP file to write.
struct WorkItem {
  QString input;
  QString target;
};

struct ItemOutcome {
  bool complete = false;
  QString output;  // the file or folder now in place, or empty
};

using WorkOn = std::function<ItemOutcome(const WorkItem& item)>;
// Removes what a worker that died may have left: staging folders, temporary
// files. `inProgress` is the item it was on, or null.
using CleanUpAfter = std::function<void(qint64 pid, const WorkItem* inProgress)>;

// The items of a run and where each goes; nothing, with the exit code set,
// when the run must not start. An exit code set with items (1: a folder
// could not be read) is the run's, unless the run does worse.
using FindItems = std::function<std::optional<QList<WorkItem>>(int* exitCode)>;

struct WorkPlan {
  int jobs = 1;                 // see jobsFor()
  QStringList workerArguments;  // see workerArgumentsFor()
  CleanUpAfter cleanUp;
  // How many items a worker holds at first: a few hide the parent's reply
  // time between small items, one or two balance the last large ones. A
  // worker that runs out of items between two of the parent's reads gets
  // more.
  int itemsAhead = 1;
};

// The result for scripts: one output per line on standard output.
void printOutput(const QString& path);

// -j N when the inputs may be many; one job for a single file, which needs
// no worker.
int jobsFor(int jobs, const QStringList& inputs, bool recursive);

// Finds the items and does every one, in this process with one job, else
// in `plan.jobs` workers, started first so that they start up while the
// items are found (walking a large tree takes about as long). Prints each
// output made and names each item lost. Returns the exit code `find` set
// when it found nothing to do; else 0 when every item was done, 1 when any
// was not, 128 + the signal when interrupted (in workers: after forwarding
// it and waiting for them).
int runWork(const WorkPlan& plan, const FindItems& find, const WorkOn& work);

// A worker's command line: the command with --worker and every option the
// user gave it but -j (workers do one item at a time) and -r (their items
// are files).
QStringList workerArgumentsFor(const Command& command, const QCommandLineParser& parser);

// The hidden --worker option of the commands that run in workers.
QCommandLineOption workerOption();

// Whether these are a worker's arguments; a worker's items come on standard
// input, not as arguments.
bool isWorker(const QStringList& args);

// A worker: does each item handed to it until its input ends or a signal
// comes. Returns its exit status.
int serveAsWorker(const WorkOn& work);

// Test-only: KELVARO_TEST_WORKER_ABORT_ON=<file name> tells a worker to die
// on the input of that name, as a crashing decoder would; where it dies is
// the command's choice. Only the tests of worker deaths set it.
bool toldToDieOn(const QString& input);
[[noreturn]] void dieAsACrashWould();

}  // namespace kelvaro::cli
