// Every word a user reads comes from one mechanism: Chinese source texts,
// each other language from its translations/kelvaro_<code>.ts. English must
// cover every error code (the command lines print nothing else), and every
// language of the list must have its translation built in.
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

#include "picture/picture_error.h"
#include "system/error_texts.h"
#include "system/language.h"

using namespace kelvaro;
using runtime::Language;

namespace {

bool hasCjk(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
  }
  return false;
}

// The words of codes first, first + 1, ... up to the first value the tables
// do not know: a code added at the end of its enum is checked too.
using WordsOf = std::function<QString(int code, Language language)>;

QStringList untranslatedCodes(const char* enumName, int first, const WordsOf& wordsOf) {
  const QString unknown = wordsOf(-1000, Language::Chinese);
  QStringList faults;
  int code = first;
  for (; code < first + 1000; ++code) {
    const QString chinese = wordsOf(code, Language::Chinese);
    if (chinese == unknown) break;
    const QString english = wordsOf(code, Language::English);
    if (english.isEmpty() || hasCjk(english) || !hasCjk(chinese))
      faults << QStringLiteral("%1 %2: '%3' / '%4'").arg(enumName).arg(code).arg(english, chinese);
  }
  if (code == first) faults << QStringLiteral("%1: no code has words").arg(enumName);
  return faults;
}

template <class Code>
WordsOf wordsOfCode() {
  return
      [](int code, Language language) { return runtime::words(static_cast<Code>(code), language); };
}

}  // namespace

class WordsTest : public QObject {
  Q_OBJECT

 private slots:
  // Asked while the interface speaks Chinese, as the window's default does:
  // the English comes on demand, not from an installed translation.
  void everyErrorCodeHasEnglishWords() {
    runtime::setInterfaceLanguage(Language::Chinese);
    QStringList faults;
    faults << untranslatedCodes("FileErrorCode", 0, wordsOfCode<runtime::FileErrorCode>());
    faults << untranslatedCodes("ImportError", 1, wordsOfCode<runtime::ImportError>());
    faults << untranslatedCodes("ExportErrorCode", 0, wordsOfCode<runtime::ExportErrorCode>());
    faults << untranslatedCodes("BlpError", 1, wordsOfCode<blp::BlpError>());
    faults << untranslatedCodes("BitmapError", 0, wordsOfCode<bitmap::BitmapError>());
    faults << untranslatedCodes("MapErrorCode", 0, wordsOfCode<map::MapErrorCode>());
    faults << untranslatedCodes("BlpFault", 0, [](int code, Language language) {
      return runtime::describe(blp::Fault{static_cast<blp::BlpFault>(code)}, language);
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // The picture library names its reasons in English for its own tests and
  // tools; a user reading English reads the very same words.
  void pictureErrorsReadAsTheLibraryWordsThem() {
    using picture::PictureError;
    const std::string_view unknown = picture::englishWords(PictureError(0));
    int code = int(PictureError::CannotOpen);
    for (; picture::englishWords(PictureError(code)) != unknown; ++code) {
      const std::string_view library = picture::englishWords(PictureError(code));
      QCOMPARE(runtime::words(PictureError(code), Language::English),
               QString::fromUtf8(library.data(), qsizetype(library.size())));
    }
    QVERIFY(code > int(PictureError::CannotOpen));
  }

  // The messages put together around the codes: their frames are translated
  // as well, with the details in their places.
  void messagesSpeakTheLanguageAsked() {
    const runtime::Problem problems[] = {
        runtime::ImportProblem{runtime::ImportError::Truncated, std::nullopt},
        runtime::ExportProblem{
            runtime::ExportError{runtime::ExportErrorCode::FolderNotMade,
                                 runtime::FileError{runtime::FileErrorCode::AlreadyExists, {}}, 0,
                                 QStringLiteral("out/x")},
            {{0, QStringLiteral("BTNx.blp"),
              runtime::ExportError{
                  runtime::ExportErrorCode::ConverterFailed, std::nullopt, -5, {}}}}},
        runtime::LinkProblem{QStringLiteral("docs/guide.html"), true},
        runtime::LinkProblem{QStringLiteral("docs/guide.html"), false},
        runtime::NoPreviewsProblem{},
        runtime::NoWorkingPictureProblem{},
        runtime::NoModeProblem{},
    };
    for (const runtime::Problem& problem : problems) {
      const QString english = runtime::describe(problem, Language::English);
      QVERIFY2(!english.isEmpty() && !hasCjk(english), qPrintable(english));
      QVERIFY(hasCjk(runtime::describe(problem, Language::Chinese)));
    }
  }

  // Sizes take the plural form of their language; Chinese keeps its own words
  // around a bare number.
  void byteCountsTakeTheirPluralForm_data() {
    QTest::addColumn<QString>("budget");
    QTest::addColumn<int>("smallest");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("one and two") << "1" << 2 << "does not fit in 1 byte even at quality 0 (2 bytes)"
                                 << "画质降到 0 仍超出 1 字节的上限（2 字节）";
    QTest::newRow("many and one") << "5000000000" << 1
                                  << "does not fit in 5000000000 bytes even at quality 0 (1 byte)"
                                  << "画质降到 0 仍超出 5000000000 字节的上限（1 字节）";
    QTest::newRow("zero") << "0" << 0 << "does not fit in 0 bytes even at quality 0 (0 bytes)"
                          << "画质降到 0 仍超出 0 字节的上限（0 字节）";
  }

  void byteCountsTakeTheirPluralForm() {
    QFETCH(QString, budget);
    QFETCH(int, smallest);
    const runtime::ExportError error{runtime::ExportErrorCode::OverBudget, std::nullopt, smallest,
                                     budget};
    QTEST(runtime::describe(error, Language::English), "english");
    QTEST(runtime::describe(error, Language::Chinese), "chinese");
  }

  // A language is a .ts file and a row of the list: neither without the other.
  void everyLanguageHasItsTranslationAndEveryTranslationItsRow() {
    for (const runtime::LanguageRow& row : runtime::languages())
      QVERIFY2(runtime::hasTranslation(row.language), row.ownName);
    const QDir folder(QStringLiteral(KELVARO_SOURCE_DIR "/translations"));
    const QStringList files = folder.entryList({QStringLiteral("kelvaro_*.ts")}, QDir::Files);
    QCOMPARE(files.size(), static_cast<qsizetype>(runtime::languages().size()) - 1);
    for (const QString& file : files) {
      const QString code = file.mid(8).chopped(3);
      QVERIFY2(runtime::languageNamed(code).has_value(), qPrintable(file));
    }
  }

  // update_translations leaves a text nobody translated "unfinished": in
  // English, every text is translated.
  void englishHoldsEveryText() {
    QFile english(QStringLiteral(KELVARO_SOURCE_DIR "/translations/kelvaro_en.ts"));
    QVERIFY(english.open(QIODevice::ReadOnly));
    const QByteArray text = english.readAll();
    QVERIFY(text.contains("<context>"));
    QVERIFY(!text.contains("type=\"unfinished\""));
    QVERIFY(!text.contains("type=\"vanished\""));
  }
};

QTEST_GUILESS_MAIN(WordsTest)
#include "words_test.moc"
