// Services for a board without a screen: the command line and tests.
#pragma once

#include <QStringList>
#include <deque>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/services.h"

namespace kelvaro::runtime {

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  std::int64_t steadyMillis() const override;
};

class CoreEventPump final : public EventPump {
 public:
  void processEvents() override;
};

// Answers each dialog with the next scripted path; nothing left means cancel.
class ScriptedDialogs final : public Dialogs {
 public:
  // A null QString scripts a cancel.
  void push(const QString& answer) { answers_.push_back(answer); }
  void cancelNext() { answers_.push_back(QString()); }
  std::optional<QString> run(const DialogRequest& request) override;
  const std::vector<DialogRequest>& requests() const { return requests_; }

 private:
  std::deque<QString> answers_;
  std::vector<DialogRequest> requests_;
};

// Keeps every message as the message box would show it, and the problem
// behind each report, for callers that choose their own words.
class CollectedMessages final : public MessageBoxes {
 public:
  void error(const QString& text) override { errors.append(text); }
  void inform(const QString& text) override { notes.append(text); }
  void report(const Problem& problem) override {
    problems.push_back(problem);
    MessageBoxes::report(problem);
  }
  QStringList errors;
  QStringList notes;
  std::vector<Problem> problems;
};

// A board with services that need no screen, for the command line, tests and
// benchmarks: dialogs are scripted and messages collected.
struct OffscreenSession {
  Board board;
  ScriptedDialogs dialogs;
  CollectedMessages messages;
  CoreEventPump pump;
  SystemClock clock;
  Runtime rt{board, {&dialogs, &messages, nullptr, &pump, &clock, nullptr}};
};

}  // namespace kelvaro::runtime
