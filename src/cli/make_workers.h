// make -j N: worker processes of this program, each handed one picture at a
// time over its standard input, so that the parent always knows which
// picture each worker is making. A worker that dies takes only that picture
// with it: the parent names it as failed, removes what the worker left and
// starts a new worker for the pictures still to make.
//
// The records on the pipes end with a NUL byte (a file name may hold a line
// break): to a worker, a picture's path; from it, "made<TAB>folder" or
// "failed<TAB>folder" per picture it finished, the folder empty when none
// was made.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kelvaro::cli {

struct PictureOutcome {
  bool complete = false;
  QString folder;  // the output folder now in place, or empty
};

using MakePicture = std::function<PictureOutcome(const QString& picture)>;

// make's result for scripts: one output folder per line on standard output.
void printOutputFolder(const QString& folder);

// The parent: starts `workerCount` workers with `workerArguments`, hands out
// the pictures, prints every folder made and names every picture lost.
// Returns 0 when every picture was made, 1 when any was not, 128 + the
// signal when interrupted (after forwarding it and waiting for the workers).
int makeInWorkers(const QStringList& pictures, int workerCount, const QStringList& workerArguments,
                  const QString& outputDir);

// A worker: makes each picture handed to it until its input ends or a
// signal comes. Returns its exit status.
int serveAsWorker(const MakePicture& make);

}  // namespace kelvaro::cli
