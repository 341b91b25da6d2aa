// Which language a start speaks, and the names of the files in it.
#include <QTest>

#include "system/language.h"

using namespace kelvaro::runtime;

// Each private slot runs as one test; a slot ending in _data supplies rows to the slot of the same
// name without that suffix, which reads them through QFETCH and QTEST.
class LanguageChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void namesTakeTheLanguageOfALocale() {
    // Only a language code counts, in any letter case; whatever follows an underscore or hyphen,
    // such as a region, encoding or modifier, is ignored.
    QCOMPARE(languageNamed("en"), Language::English);
    QCOMPARE(languageNamed("EN"), Language::English);
    QCOMPARE(languageNamed("en_GB.UTF-8"), Language::English);
    QCOMPARE(languageNamed("zh-CN"), Language::Chinese);
    QCOMPARE(languageNamed("zh_TW@stroke"), Language::Chinese);
    QVERIFY(!languageNamed("fr"));
    QVERIFY(!languageNamed("english"));
    QVERIFY(!languageNamed(""));
  }

  // --lang, then KELVARO_LANG, then the remembered choice, then Chinese; a
  // source naming no language is passed over and reported.
  void strongestSourceWins_data() {
    QTest::addColumn<QString>("option");       // "-": not given
    QTest::addColumn<QString>("environment");  // "-": not set
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("badOption");
    QTest::addColumn<bool>("badEnvironment");
    const int zh = int(Language::Chinese), en = int(Language::English);
    QTest::newRow("nothing") << "-" << "-" << "" << zh << false << false;
    QTest::newRow("saved") << "-" << "-" << "en" << en << false << false;
    QTest::newRow("variable over saved") << "-" << "zh_CN.UTF-8" << "en" << zh << false << false;
    QTest::newRow("option over both") << "en" << "zh" << "zh" << en << false << false;
    QTest::newRow("option zh over variable en") << "zh" << "en" << "en" << zh << false << false;
    // A variable that is set but empty counts as unset: the saved choice decides, and nothing is
    // reported.
    QTest::newRow("empty variable as unset") << "-" << "" << "en" << en << false << false;
    QTest::newRow("bad variable, saved") << "-" << "klingon" << "en" << en << false << true;
    // The unknown option is reported, and the next source, the variable's en, decides.
    QTest::newRow("bad option reported") << "fr" << "en" << "" << en << true << false;
    // A saved value naming no language falls through to Chinese, but unlike the option and the
    // variable it is never reported.
    QTest::newRow("saved by hand, naming none") << "-" << "-" << "xx" << zh << false << false;
  }

  void strongestSourceWins() {
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, saved);
    LanguageSources sources;
    if (option != "-") sources.option = option;
    if (environment != "-") sources.environment = environment;
    // The saved choice is always assigned; an empty one, as in the row "nothing", means none.
    sources.saved = saved;
    const LanguageChoice choice = chooseLanguage(sources);
    // QTEST compares with the row's column of that name, which holds the language as an int.
    QTEST(int(choice.language), "language");
    QTEST(choice.badOption.has_value(), "badOption");
    QTEST(choice.badEnvironment.has_value(), "badEnvironment");
  }

  void localisedNamesPutTheCodeBeforeTheExtension() {
    QCOMPARE(localisedName("docs/guide.html", Language::English), QString("docs/guide.en.html"));
    QCOMPARE(localisedName("window/banner-hover.png", Language::English),
             QString("window/banner-hover.en.png"));
    QCOMPARE(localisedName("guide.html", Language::English), QString("guide.en.html"));
    // Chinese keeps the plain name.
    QCOMPARE(localisedName("docs/guide.html", Language::Chinese), QString("docs/guide.html"));
  }
};

// The .moc include supplies the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(LanguageChoiceTest)
#include "language_choice_test.moc"
