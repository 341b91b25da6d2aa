/*
 * Declares the two variant test classes. QTest::qExec runs each private slot as a test function,
 * in the order declared.
 */
#pragma once

#include <QObject>

class CatalogueTest : public QObject {
  Q_OBJECT

 private slots:
  void stemsFollowTheBaseName();
  void selectionIsReadAtCallTime();
};

class PreviewsTest : public QObject {
  Q_OBJECT

 private slots:
  void maskedKindsDarkenByTheMask();
  void framesKeepTheOpeningAndCoverTheRest();
  void levelIconsDifferOnlyInTheBadge();
  void infocardAndTypeShowTheWholePictureShrunk();
  void twoRunsGiveIdenticalPreviews();
  void aNestedRunDuringABuildIsSafe();
  void templatesAreLoadedAtStart();
};
