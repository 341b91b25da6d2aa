#include <QTest>

#include "variants/catalogue.h"
#include "variants_tests.h"

using namespace kelvaro;

void CatalogueTest::stemsFollowTheBaseName() {
  QCOMPARE(variants::catalogue().size(), std::size_t{28});
  struct Case {
    int slot;
    const char* stem;
    const char* canvas;
  };
  const Case cases[] = {{1, "BTNIco", "画板11"},     {2, "PASBTNIco", "画板12"},    {3, "DISBTNIco", "画板13"},
                        {4, "DISPASBTNIco", "画板13"}, {5, "DISBTNIcoON", "画板13"},  {6, "BTNIcoON", "画板14"},
                        {7, "INFOCARDIco", "画板15"},  {8, "TYPEIco", "画板16"},      {9, "BTNLV1Ico", "LVBTN1"},
                        {18, "BTNLV10Ico", "LVBTN10"}, {19, "DISBTNLV1Ico", "LVDISBTN1"}, {28, "DISBTNLV10Ico", "LVDISBTN10"}};
  for (const Case& c : cases) {
    const variants::IconVariant& variant = variants::variantBySlot(c.slot);
    QCOMPARE(variant.slot, c.slot);
    QCOMPARE(variant.stem("Ico"), QString(c.stem));
    QCOMPARE(QString::fromUtf8(variant.previewCanvas.data(), variant.previewCanvas.size()), QString(c.canvas));
  }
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
  for (int k = 1; k <= 6; ++k) board.setCheck(QString("选择框%1").arg(k).toStdString(), k == 4 ? 1 : 0);
  QCOMPARE(selected(), (QList<int>{3, 4, 5}));
  rt.state().levelFlags.fill(1);
  QCOMPARE(selected().size(), 23);
}
