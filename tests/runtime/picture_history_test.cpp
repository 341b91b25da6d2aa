// The undo history: steps in order, redo forgotten by a new change, and the
// memory budget that drops the oldest steps.
#include "runtime/picture_history.h"

#include <QTest>

using namespace kelvaro::runtime;

namespace {

// A state told apart by one byte, `bytes` long in all.
PictureState state(std::uint8_t mark, std::size_t bytes = 2) {
  return {kelvaro::bitmap::BitmapBytes(bytes / 2, mark),
          kelvaro::bitmap::BitmapBytes(bytes - bytes / 2, mark)};
}

}  // namespace

class PictureHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // Three changes A -> B -> C -> D: undo walks back to A, redo forward to D,
  // each step handing back exactly the state it was given.
  void undoAndRedoWalkTheChangesInOrder() {
    PictureHistory history;
    QVERIFY(!history.undo(state(0)));
    for (std::uint8_t mark : {'A', 'B', 'C'}) history.record(state(mark));
    PictureState current = state('D');
    for (std::uint8_t expected : {'C', 'B', 'A'}) {
      auto earlier = history.undo(current);
      QVERIFY(earlier);
      QCOMPARE(*earlier, state(expected));
      current = *earlier;
    }
    QVERIFY(!history.undo(current));
    for (std::uint8_t expected : {'B', 'C', 'D'}) {
      auto later = history.redo(current);
      QVERIFY(later);
      QCOMPARE(*later, state(expected));
      current = *later;
    }
    QVERIFY(!history.redo(current));
    QCOMPARE(history.undoSteps(), std::size_t{3});
  }

  // A change after an undo starts a new branch: the undone steps cannot be
  // redone, and their memory is given back.
  void aNewChangeForgetsTheRedoSteps() {
    PictureHistory history;
    history.record(state('A'));
    history.record(state('B'));
    QVERIFY(history.undo(state('C')));
    QVERIFY(history.canRedo());
    history.record(state('B'));
    QVERIFY(!history.canRedo());
    QVERIFY(!history.redo(state('E')));
    QCOMPARE(history.bytesHeld(), std::size_t{4});
  }

  // The budget drops the oldest steps first and always keeps the newest,
  // even when that one alone exceeds it.
  void theBudgetDropsTheOldestSteps() {
    PictureHistory history(10);
    for (std::uint8_t mark : {'A', 'B', 'C', 'D', 'E', 'F'}) history.record(state(mark, 4));
    QCOMPARE(history.undoSteps(), std::size_t{2});
    QCOMPARE(history.bytesHeld(), std::size_t{8});
    QCOMPARE(*history.undo(state('G', 4)), state('F', 4));
    QCOMPARE(*history.undo(state('F', 4)), state('E', 4));
    QVERIFY(!history.canUndo());

    PictureHistory tight(3);
    tight.record(state('A', 8));
    QCOMPARE(tight.undoSteps(), std::size_t{1});
  }

  // The default keeps at least a thousand steps of two 64 by 64 pictures.
  void theDefaultBudgetHoldsAThousandSteps() {
    PictureHistory history;
    constexpr std::size_t kPicture = 54 + 64 * 64 * 3;
    for (int step = 0; step < 1000; ++step) history.record(state('A', 2 * kPicture));
    QCOMPARE(history.undoSteps(), std::size_t{1000});
  }
};

QTEST_APPLESS_MAIN(PictureHistoryTest)
#include "picture_history_test.moc"
