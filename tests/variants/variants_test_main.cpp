/*
 * Runs both variant test suites in one process and returns a nonzero status if either suite fails.
 */
#include <QCoreApplication>
#include <QTest>

#include "variants_tests.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  int status = 0;
  {
    CatalogueTest catalogue;
    status |= QTest::qExec(&catalogue, argc, argv);
  }
  {
    PreviewsTest previews;
    status |= QTest::qExec(&previews, argc, argv);
  }
  return status;
}
