/*
 * Tests the variant catalogue. It checks that each slot's file stem and preview canvas follow from
 * its kind, and that selection is read from the board's check boxes at the moment it is asked for,
 * not fixed earlier. Both tests work only through a Board and a Runtime built on it.
 */
#include <QTest>

#include "variants/catalogue.h"
#include "variants_tests.h"

using namespace kelvaro;

void CatalogueTest::stemsFollowTheBaseName() {
  QCOMPARE(variants::catalogue().size(), std::size_t{28});
  struct Case {
    int slot;
    const char* stem;
    runtime::ControlId canvas;
  };
  // These are spot checks: both ends of each ten-slot level run (9–18 and 19–28), and the disabled
  // kinds 3, 4 and 5, which share one preview canvas.
  const Case cases[] = {{1, "BTNIco", controls::kBtnPreview},     {2, "PASBTNIco", controls::kPasbtnPreview},    {3, "DISBTNIco", controls::kDisbtnPreview},
                        {4, "DISPASBTNIco", controls::kDisbtnPreview}, {5, "DISBTNIcoON", controls::kDisbtnPreview},  {6, "BTNIcoON", controls::kBtnOnPreview},
                        {7, "INFOCARDIco", controls::kInfocardPreview},  {8, "TYPEIco", controls::kTypePreview},      {9, "BTNLV1Ico", controls::kLevelPreviews[0]},
                        {18, "BTNLV10Ico", controls::kLevelPreviews[9]}, {19, "DISBTNLV1Ico", controls::kDisabledLevelPreviews[0]}, {28, "DISBTNLV10Ico", controls::kDisabledLevelPreviews[9]}};
  for (const Case& c : cases) {
    const variants::IconVariant& variant = variants::variantBySlot(c.slot);
    QCOMPARE(variant.slot, c.slot);
    QCOMPARE(variant.stem("Ico"), QString(c.stem));
    QVERIFY(variant.previewCanvas == c.canvas);
  }
  // The base name goes verbatim between the prefix and the suffix, dots included.
  QCOMPARE(variants::variantBySlot(5).stem("a.b"), QString("DISBTNa.bON"));
}

void CatalogueTest::selectionIsReadAtCallTime() {
  runtime::Board board;
  runtime::Runtime rt(board, {});
  auto selected = [&] {
    QList<int> chosen;
    for (const auto& variant : variants::catalogue())
      if (variant.isSelected(rt)) chosen << variant.slot;
    return chosen;
  };
  QCOMPARE(selected(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // six boxes ticked, level area closed
  for (runtime::ControlId box : {controls::kBtnCheck, controls::kPasbtnCheck, controls::kBtnOnCheck,
                                 controls::kDisCheck, controls::kInfocardCheck, controls::kTypeCheck})
    board.setCheck(box, box == controls::kDisCheck ? 1 : 0);
  // Only the disabled box stays ticked, and it alone selects slots 3, 4 and 5.
  QCOMPARE(selected(), (QList<int>{3, 4, 5}));
  variants::selectLevelKinds(rt, true);
  // 23 is those three slots plus the twenty level slots 9 to 28.
  QCOMPARE(selected().size(), 23);
}
