// The export job end to end on an offscreen board: a generated picture is
// imported, composed and built, then exported through the scripted save
// dialog; every BLP file is read back with our decoder.
#include "export/export_job.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "blp_test_support.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "blp/bmp_reader.h"
#include "blp/decoder.h"
#include "blp/encoder.h"
#include "blp/examine.h"
#include "export/output_layout.h"
#include "export/preview_sizes.h"
#include "system/interrupts.h"
#include "runtime/offscreen.h"
#include "system/texts.h"
#include "scratch_mount.h"
#include "variants/catalogue.h"
#include "variants/previews.h"

using namespace kelvaro;

namespace {

// The fixed moment every export in these tests is stamped with; the clock returns it, so every
// output folder name is known in advance as the base name, an underscore and kTimeText.
const QDateTime kExportTime(QDate(2026, 12, 12), QTime(23, 57, 6));
// Must match the job's own formatting of kExportTime, date then time with dots between the time
// fields; each expected folder name in the tests is built from this text, so a change in either
// breaks every tree comparison.
const QString kTimeText = QStringLiteral("2026-12-12 23.57.06");

// now() always returns the same instant, so repeated exports in one session fall in the same
// second, which is what sameSecondGetsItsOwnFolder relies on; steadyMillis() is always 0.
class FixedClock final : public runtime::Clock {
 public:
  QDateTime now() const override { return kExportTime; }
  std::int64_t steadyMillis() const override { return 0; }
};

// Once armed, asks the running job to stop at its n-th pump, as the window
// closing or Ctrl-C would.
class StoppingPump final : public runtime::EventPump {
 public:
  // Arming resets the count, so counting starts from the next processEvents call; a pump of 0 or
  // less leaves the pump disarmed.
  void stopAt(int pump) {
    calls_ = 0;
    stopAt_ = pump;
  }
  // Only the call whose count equals stopAt_ raises the process-wide stop request; later calls
  // pass the target and do nothing more. Example: stopAt(4) lets three pumps pass and requests the
  // stop on the fourth.
  void processEvents() override {
    if (stopAt_ > 0 && ++calls_ == stopAt_) runtime::interrupts::requestStop();
  }

 private:
  int calls_ = 0;
  int stopAt_ = 0;
};

// One program instance per test. The services are declared before rt, so they are built before the
// runtime that holds pointers to them and destroyed after it; the null entries leave those
// services out.
struct Session {
  runtime::Board board;
  runtime::ScriptedDialogs dialogs;
  runtime::CollectedMessages messages;
  FixedClock clock;
  StoppingPump pump;
  runtime::Runtime rt{board, {&dialogs, &messages, nullptr, &pump, &clock, nullptr}};
};

// Decodes a UTF-8 C string, such as a texts:: constant or a non-ASCII literal here, so it compares
// equal to the QStrings the board and messages hold.
QString utf8(const char* text) {
  return QString::fromUtf8(text);
}

// An unopenable file reads as an empty array, so a missing file fails the byte comparison instead
// of stopping the test.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper on failure; the test still records the failure
// but its caller keeps running.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Every file below `folder`, relative, sorted: what an export left behind.
QStringList treeOf(const QString& folder) {
  // Files and directories both count, so an empty folder left behind still shows up in the
  // comparison.
  QStringList files;
  // Hidden is needed because staging folders start with a dot; without it a leftover staging
  // folder would go unseen.
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  // Sorting makes the result independent of directory iteration order. Example: a folder holding
  // X/BTNicon.blp gives "X" then "X/BTNicon.blp".
  files.sort();
  return files;
}

// Flat-layout names for the given slots, each variant's stem for the base plus ".blp", sorted to
// line up with treeOf.
QStringList expectedNames(const QList<int>& slotList, const QString& base) {
  QStringList names;
  for (int slot : slotList) names << variants::variantBySlot(slot).stem(base) + ".blp";
  names.sort();
  return names;
}

// Inclusive on both ends: slotRange(1, 8) is the eight default kinds, slotRange(1, 28) all of
// them; first greater than last gives an empty list.
QList<int> slotRange(int first, int last) {
  QList<int> range;
  for (int slot = first; slot <= last; ++slot) range << slot;
  return range;
}

// The test picture: photograph-like, so that JPEG quality behaves as on real icons.
QString writePicture(const QString& folder) {
  // The picture is built in memory as BMP bytes and written raw; the space in the file name puts
  // such a path through the import.
  const auto bmp = blp::testing::makeBmp(blp::testing::syntheticPhoto(96, 80, 7), 24, false);
  const QString path = folder + "/source picture.bmp";
  QFile file(path);
  // An empty path tells initTestCase the picture could not be written, which it checks.
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<qint64>(bmp.size()));
  return path;
}

// The order is required: import, preliminary compose, then the preview build; without the build an
// export refuses to run, as exportBeforeAnyBuildWritesNothing shows. The last check catches an
// import or build that reported an error yet returned.
void buildPreviewsFrom(Session& s, const QString& picture) {
  QVERIFY(compose::importPath(s.rt, compose::ImportTarget::Single, picture));
  compose::composePreliminary(s.rt);
  variants::buildPreviews(s.rt);
  QVERIFY(s.messages.errors.isEmpty());
}

// Compares the first, full-size mip of the written BLP with the kind's preview canvas read back as
// BMP. Every failure returns 0, so the caller's decibel threshold fails rather than the test
// crashing.
double psnrAgainstPreview(Session& s, const variants::IconVariant& kind,
                          const QByteArray& blpFile) {
  // A view over the QByteArray's bytes, with no copy; blpFile lives for the whole function.
  const std::span<const std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(blpFile.constData()),
      static_cast<std::size_t>(blpFile.size()));
  auto decoded = blp::decodeBlp(bytes);
  // A file that does not decode, or decodes to no mip at all, counts as 0 dB.
  if (!decoded || decoded->mips.empty()) return 0;
  auto preview = blp::readBmp(s.rt.snapshotCanvas(kind.previewCanvas));
  if (!preview) return 0;
  const blp::Mip& full = decoded->mips.front();
  // Differing dimensions would make the two pixel buffers incomparable, so they also give 0.
  if (full.width != preview->width || full.height != preview->height) return 0;
  return blp::testing::psnr(full.bgra, preview->bgra);
}

using EncoderFactory = std::function<exporting::Encoder(Session&)>;

// A settings store that lives as long as the test, never the user's.
class MemorySettings final : public runtime::Settings {
 public:
  // A key never written reads as an empty QString.
  QString value(const QString& key) const override {
    const auto found = values_.find(key);
    return found == values_.end() ? QString() : found->second;
  }
  void setValue(const QString& key, const QString& value) override { values_[key] = value; }
  // Replaces the value of each key already stored and adds none, so it only corrupts what
  // something has already saved; the layout test uses it to plant an unknown word.
  void overwriteAll(const QString& value) {
    for (auto& entry : values_) entry.second = value;
  }

 private:
  std::map<QString, QString> values_;
};

// Every kind's file in the game layout, with base name "icon", written out
// here rather than read from the catalogue: where the game looks for it.
QStringList gameLayoutFiles() {
  // Written out by hand rather than taken from the catalogue, so a catalogue change that moves a
  // file away from these folders fails the game-layout test.
  const QString command = "ReplaceableTextures/CommandButtons/";
  const QString passive = "ReplaceableTextures/PassiveButtons/";
  const QString disabled = "ReplaceableTextures/CommandButtonsDisabled/";
  QStringList files{command + "BTNicon.blp",       passive + "PASBTNicon.blp",
                    disabled + "DISBTNicon.blp",   disabled + "DISPASBTNicon.blp",
                    disabled + "DISBTNiconON.blp", command + "BTNiconON.blp",
                    command + "INFOCARDicon.blp",  command + "TYPEicon.blp"};
  // Ten levels, each with one command file and one disabled file: 8 + 2 × 10 = 28, one per kind.
  for (int level = 1; level <= 10; ++level) {
    files << command + QStringLiteral("BTNLV%1icon.blp").arg(level)
          << disabled + QStringLiteral("DISBTNLV%1icon.blp").arg(level);
  }
  // Sorted because report.written is sorted before it is compared with this list.
  files.sort();
  return files;
}

// The tooltip texts by the control they belong to.
std::map<runtime::ControlId, QString> tipsByControl(runtime::Runtime& rt) {
  // Measures the previews first, then asks for the tips at that measurement; keying by control
  // means a second tip for the same control would replace the first, and the test counts entries.
  std::map<runtime::ControlId, QString> tips;
  for (const exporting::SizeTip& tip :
       exporting::sizeTips(rt, exporting::measurePreviews(rt)))
    tips[tip.control] = tip.text;
  return tips;
}

// "52,118" → 52118; -1 when the digits are not grouped by threes with commas.
qint64 groupedNumber(const QString& text) {
  // One to three leading digits, then groups of exactly three after commas: "1,000" gives 1000,
  // while "1000" and "12,34" give -1. Static, so it is compiled once.
  static const QRegularExpression grouped(R"(^\d{1,3}(,\d{3})*$)");
  if (!grouped.match(text).hasMatch()) return -1;
  // Copies first because text is const; remove works in place.
  return QString(text).remove(',').toLongLong();
}

}  // namespace

// Lets QTest data columns hold EncoderFactory values, which
// converterFailureIsReportedAndTouchesNothing_data needs.
Q_DECLARE_METATYPE(EncoderFactory)

class ExportJobTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every test function; each name_data slot below supplies the rows its matching
  // slot is run once for.
  void initTestCase();
  void writesSelectedKinds_data();
  void writesSelectedKinds();
  void cancelCreatesNothing();
  void saveDialogOpensWhereTheLastExportWent();
  void exportBeforeAnyBuildWritesNothing();
  void sameSecondGetsItsOwnFolder();
  void stagingNeverEntersAnExistingFolder();
  void stoppedMidwayLeavesNothing_data();
  void stoppedMidwayLeavesNothing();
  void splitsSavePath_data();
  void splitsSavePath();
  void converterFailureIsReportedAndTouchesNothing_data();
  void converterFailureIsReportedAndTouchesNothing();
  void unwritableFolderIsReportedAndTouchesNothing_data();
  void unwritableFolderIsReportedAndTouchesNothing();
  void gameLayoutPutsEachKindWhereTheGameLooks();
  void layoutChoiceIsRememberedInTheSettings();
  void sizeTipsTellTheSizesAnExportWrites();
  void sizeBudgetPicksTheBestQualityEachKindAllows();

 private:
  // Owns the source picture for all tests and is removed with the test object; its folder is the
  // last import folder, which the save dialog is expected to start in.
  QTemporaryDir pictures_;
  QString picture_;
};

// Writes the picture once; every test imports this same file.
void ExportJobTest::initTestCase() {
  QVERIFY(pictures_.isValid());
  picture_ = writePicture(pictures_.path());
  QVERIFY(!picture_.isEmpty());
}

namespace {
// The six check boxes, named by their place in this list in the test's data.
constexpr runtime::ControlId kBoxes[] = {controls::kBtnCheck,      controls::kPasbtnCheck,
                                         controls::kBtnOnCheck,    controls::kDisCheck,
                                         controls::kInfocardCheck, controls::kTypeCheck};
}  // namespace

// Columns: indices into kBoxes to untick, whether the level area is open, the name typed in the
// save dialog, and the slots expected on disk.
void ExportJobTest::writesSelectedKinds_data() {
  QTest::addColumn<QList<int>>("unticked");
  QTest::addColumn<bool>("levelArea");
  QTest::addColumn<QString>("baseName");
  QTest::addColumn<QList<int>>("slotList");
  // All six indices, for the row where nothing stays ticked.
  const QList<int> allBoxes{0, 1, 2, 3, 4, 5};
  QTest::newRow("defaults: the six boxes, 8 files")
      << QList<int>() << false << "Warcraft3 Ico" << slotRange(1, 8);
  QTest::newRow("level area open: 28 files")
      << QList<int>() << true << "Warcraft3 Ico" << slotRange(1, 28);
  // Unticking every box but index 3 leaves only the DIS box, which stands for slots 3, 4 and 5.
  QTest::newRow("only the DIS box: the three DIS kinds")
      << QList<int>{0, 1, 2, 4, 5} << false << "icon" << QList<int>{3, 4, 5};
  // Here only index 2 stays ticked, giving slot 6; the base "a.b" checks that a dot in the name is
  // kept, not taken for an extension.
  QTest::newRow("only the BTN...ON box, name kept with its extension")
      << QList<int>{0, 1, 3, 4, 5} << false << "a.b" << QList<int>{6};
  QTest::newRow("nothing ticked: an empty folder") << allBoxes << false << "icon" << QList<int>{};
}

void ExportJobTest::writesSelectedKinds() {
  QFETCH(QList<int>, unticked);
  QFETCH(bool, levelArea);
  QFETCH(QString, baseName);
  QFETCH(QList<int>, slotList);
  Session s;
  buildPreviewsFrom(s, picture_);
  // A check value of 0 clears the box on the board before the export reads the selection.
  for (int box : unticked) s.board.setCheck(kBoxes[box], 0);
  // Open, the level area adds the level kinds, taking the export from 8 to 28 files.
  variants::selectLevelKinds(s.rt, levelArea);
  QTemporaryDir chosen;
  // The scripted answer is the chosen folder plus the typed name; the job makes its own dated
  // folder inside, never a file at this path.
  s.dialogs.push(chosen.path() + "/" + baseName);

  exporting::exportSelected(s.rt);

  // The collected errors are joined into the failure text so a failing run shows why.
  QVERIFY2(s.messages.errors.isEmpty(), qPrintable(s.messages.errors.join('\n')));
  QCOMPARE(s.board.text(controls::kStatusBox), utf8(texts::kStatusExportEnd));
  // Example: base "a.b" gives the folder "a.b_" followed by kTimeText.
  const QString folderName = baseName + "_" + kTimeText;
  QStringList expectedTree{folderName};
  for (const QString& name : expectedNames(slotList, baseName))
    expectedTree << folderName + "/" + name;
  expectedTree.sort();
  // The chosen folder must hold exactly the dated folder and its files: no temporaries and nothing
  // named after the typed path.
  QCOMPARE(treeOf(chosen.path()), expectedTree);  // no temporaries, nothing at the chosen path

  std::map<QString, QByteArray> written;
  for (int slot : slotList) {
    const variants::IconVariant& kind = variants::variantBySlot(slot);
    const QByteArray file =
        readAll(chosen.path() + "/" + folderName + "/" + kind.stem(baseName) + ".blp");
    // Each written file must decode to within 32 dB PSNR of the preview it came from; the kind's
    // stem and the value are printed on failure.
    const double psnr = psnrAgainstPreview(s, kind, file);
    QVERIFY2(psnr >= 32.0,
             qPrintable(QStringLiteral("%1: %2 dB").arg(kind.stem(baseName)).arg(psnr)));
    written[kind.stem(baseName)] = file;
  }
  // Slot 3 in the list means the three DIS kinds were written; built from one canvas, all three
  // must have the same bytes.
  if (slotList.contains(3)) {
    QCOMPARE(written["DISPASBTN" + baseName], written["DISBTN" + baseName]);
    QCOMPARE(written["DISBTN" + baseName + "ON"], written["DISBTN" + baseName]);
  }

  const runtime::ProgramState& state = s.rt.state();
  // After an export every one of the 28 selection entries is reset to 0, whatever was ticked.
  for (int slot = 1; slot <= 28; ++slot)
    QCOMPARE(state.slotTables.selected[runtime::SlotTables::index(slot)], 0);
  QCOMPARE(state.exportState.folderMade, 0);
  // The output folder is kept with a trailing slash, in forward slashes, while the path box below
  // shows native separators.
  QCOMPARE(state.exportState.outputFolder, chosen.path() + "/" + folderName + "/");
  QCOMPARE(s.board.text(controls::kNameBox), baseName);
  QCOMPARE(s.board.text(controls::kPathBox), QDir::toNativeSeparators(chosen.path() + "/"));

  QCOMPARE(s.dialogs.requests().size(), 1);
  const runtime::DialogRequest& request = s.dialogs.requests().front();
  // The expected dialog title is a fixed non-ASCII literal, leading and trailing spaces included.
  QCOMPARE(request.title, QStringLiteral(" 保存结果 "));
  // The dialog is offered the default name whatever the test then types, since baseName comes only
  // from the scripted answer.
  QCOMPARE(request.initialName, QStringLiteral("Warcraft3 Ico"));
  QVERIFY(request.filter.isEmpty());
  // With no earlier export in the session, the dialog starts in the folder of the last import.
  QCOMPARE(request.directory, QFileInfo(picture_).absolutePath());  // the folder of the last import
}

// The first export sets where the next dialog opens; the second, cancelled, still records its
// request, which is what the test reads.
void ExportJobTest::saveDialogOpensWhereTheLastExportWent() {
  Session s;
  buildPreviewsFrom(s, picture_);
  QTemporaryDir first;
  s.dialogs.push(first.path() + "/icon");
  exporting::exportSelected(s.rt);
  s.dialogs.cancelNext();
  exporting::exportSelected(s.rt);
  QCOMPARE(s.dialogs.requests().size(), std::size_t{2});
  QCOMPARE(s.dialogs.requests().front().directory, QFileInfo(picture_).absolutePath());
  // The remembered directory ends in a slash, as splitSavePath keeps it.
  QCOMPARE(s.dialogs.requests().back().directory, first.path() + "/");
}

// Before the first build there is nothing to export: a message says so, no
// dialog opens, nothing is written. After a build, a changed picture still
// exports what the previews showed.
void ExportJobTest::exportBeforeAnyBuildWritesNothing() {
  // Import and preliminary compose but no build, so the export has nothing to write.
  Session s;
  QVERIFY(compose::importPath(s.rt, compose::ImportTarget::Single, picture_));
  compose::composePreliminary(s.rt);
  QTemporaryDir chosen;
  // This answer goes unused because no dialog opens; the export after the build consumes it, which
  // is why no second push appears.
  s.dialogs.push(chosen.path() + "/icon");
  const QString status = s.board.text(controls::kStatusBox);
  exporting::exportSelected(s.rt);
  QCOMPARE(s.messages.errors,
           QStringList{utf8(texts::kNoPreviewsYet)});
  QVERIFY(s.dialogs.requests().empty());
  // The status text is compared with its value before the attempt, so a refused export must leave
  // it alone.
  QCOMPARE(s.board.text(controls::kStatusBox), status);
  QCOMPARE(QDir(chosen.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

  variants::buildPreviews(s.rt);
  s.messages.errors.clear();
  exporting::exportSelected(s.rt);
  QVERIFY(s.messages.errors.isEmpty());
  // The later export, after the build, makes exactly one dated folder.
  QCOMPARE(QDir(chosen.path()).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size(), 1);
}

// Cancelling the save dialog must make nothing, even with every level kind switched on through
// levelFlags.
void ExportJobTest::cancelCreatesNothing() {
  Session s;
  buildPreviewsFrom(s, picture_);
  s.rt.state().levelFlags.fill(1);
  s.dialogs.cancelNext();
  // The pictures folder is where the dialog starts, so it is the place a stray file would most
  // likely appear.
  const QStringList before = treeOf(pictures_.path());

  const exporting::ExportReport report =
      exporting::runExportJob(s.rt);

  QVERIFY(!report.confirmed);
  QCOMPARE(treeOf(pictures_.path()), before);
  QVERIFY(s.rt.state().exportState.outputFolder.isEmpty());
  QCOMPARE(s.board.text(controls::kStatusBox), utf8(texts::kStatusExportEnd));
  QVERIFY(s.messages.errors.isEmpty());
  // The selection table is reset even when nothing was written.
  for (int selected : s.rt.state().slotTables.selected) QCOMPARE(selected, 0);
}

// Two exports within one second must not share a folder: the second would
// replace the first one's files.
void ExportJobTest::sameSecondGetsItsOwnFolder() {
  Session s;
  buildPreviewsFrom(s, picture_);
  QTemporaryDir chosen;
  // The folder the first export is expected to make, with no suffix.
  const QString first = chosen.path() + "/icon_" + kTimeText;
  s.dialogs.push(chosen.path() + "/icon");
  exporting::exportSelected(s.rt);
  std::map<QString, QByteArray> firstFiles;
  for (const QString& name : QDir(first).entryList(QDir::Files))
    firstFiles[name] = readAll(first + "/" + name);
  QCOMPARE(firstFiles.size(), std::size_t{8});

  // Quality 40 gives different bytes, so if a later export wrote into the first folder, the byte
  // comparison below would catch it.
  s.board.setText(controls::kQualityBox,
                  "40");  // different bytes, should they land in the first folder
  // Two answers queued for the two exports that follow, each made in the same fixed second.
  s.dialogs.push(chosen.path() + "/icon");
  s.dialogs.push(chosen.path() + "/icon");
  exporting::exportSelected(s.rt);
  exporting::exportSelected(s.rt);

  QVERIFY(s.messages.errors.isEmpty());
  // Later exports in the same second get "_2" then "_3" suffixes in that order; the first folder
  // keeps its name.
  QCOMPARE(
      QDir(chosen.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
      (QStringList{"icon_" + kTimeText, "icon_" + kTimeText + "_2", "icon_" + kTimeText + "_3"}));
  for (const auto& [name, bytes] : firstFiles) QCOMPARE(readAll(first + "/" + name), bytes);
  QCOMPARE(QDir(first + "_2").entryList(QDir::Files).size(), 8);
  QCOMPARE(QDir(first + "_3").entryList(QDir::Files).size(), 8);
}

// A folder with the staging name (a crashed run whose pid came back, or the
// user's own) is neither entered nor removed.
void ExportJobTest::stagingNeverEntersAnExistingFolder() {
  Session s;
  buildPreviewsFrom(s, picture_);
  QTemporaryDir chosen;
  // The staging name this run would pick: a dot, the folder name, a fixed suffix and this
  // process's id, made in advance with a user file inside.
  const QString taken = QStringLiteral(".icon_%1.kelvaro-staging-%2")
                            .arg(kTimeText)
                            .arg(QCoreApplication::applicationPid());
  QVERIFY(QDir(chosen.path()).mkdir(taken));
  writeAll(chosen.path() + "/" + taken + "/mine", "the user's own file");
  s.dialogs.push(chosen.path() + "/icon");

  const exporting::ExportReport report =
      exporting::runExportJob(s.rt);

  // The export must still complete, by staging somewhere else.
  QVERIFY(report.complete());
  QCOMPARE(report.outputFolder, chosen.path() + "/icon_" + kTimeText + "/");
  QStringList expectedTree{taken, taken + "/mine", "icon_" + kTimeText};
  for (const QString& name : expectedNames(slotRange(1, 8), "icon"))
    expectedTree << "icon_" + kTimeText + "/" + name;
  expectedTree.sort();
  // The taken folder stays with its file and the finished folder sits beside it; Hidden in treeOf
  // makes any other staging leftover show up here.
  QCOMPARE(treeOf(chosen.path()), expectedTree);
  QCOMPARE(readAll(chosen.path() + "/" + taken + "/mine"), QByteArray("the user's own file"));
}

void ExportJobTest::stoppedMidwayLeavesNothing_data() {
  // The pump on which the stop is requested; the row names tie pump n to the point before the n-th
  // kind.
  QTest::addColumn<int>("stopAtPump");
  QTest::addColumn<bool>("levelArea");
  QTest::newRow("before the first kind is converted") << 1 << false;
  QTest::newRow("after three of eight kinds") << 4 << false;
  QTest::newRow("before the last of 28 kinds") << 28 << true;
}

// Asked to stop between kinds, the job removes its staging folder (with the
// kinds already written) and its private BMPs, keeps no folder, says it
// stopped and shows no message.
void ExportJobTest::stoppedMidwayLeavesNothing() {
  QFETCH(int, stopAtPump);
  QFETCH(bool, levelArea);
  QTemporaryDir scratch;
  // XDG_RUNTIME_DIR is pointed at a scratch folder so the job's private BMPs land where the test
  // can check they are gone.
  const QByteArray savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path()));
  // Its destructor runs on every way out of the test, including a QVERIFY's early return, so the
  // process-wide stop request never leaks into later tests and the environment is put back.
  struct Restore {
    QByteArray runtimeDir;
    ~Restore() {
      runtime::interrupts::withdrawStopRequest();
      qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
  } restore{savedRuntimeDir};
  Session s;
  buildPreviewsFrom(s, picture_);
  variants::selectLevelKinds(s.rt, levelArea);
  QTemporaryDir chosen;
  s.dialogs.push(chosen.path() + "/icon");
  // Armed only now, after the build, so the build's own pumps are not counted.
  s.pump.stopAt(stopAtPump);

  const exporting::ExportReport report =
      exporting::runExportJob(s.rt);

  QVERIFY(report.stopped);
  QVERIFY(!report.complete());
  QVERIFY(report.outputFolder.isEmpty());
  QVERIFY(report.written.isEmpty());
  // Both the chosen folder and the scratch runtime folder must be empty: no staging folder, no
  // kinds already written, no BMPs.
  QCOMPARE(treeOf(chosen.path()), QStringList());
  QCOMPARE(treeOf(scratch.path()), QStringList());
  QVERIFY(s.messages.errors.isEmpty());
  QCOMPARE(s.board.text(controls::kStatusBox), utf8(texts::kStatusExportStopped));
  for (int selected : s.rt.state().slotTables.selected) QCOMPARE(selected, 0);
  // The remembered staging folder is cleared, so the next export does not see one.
  QVERIFY(s.rt.state().exportState.stagingFolder.isEmpty());

  // The next export, no longer asked to stop, runs as usual.
  runtime::interrupts::withdrawStopRequest();
  s.dialogs.push(chosen.path() + "/icon");
  QVERIFY(exporting::runExportJob(s.rt).complete());
  // Hidden is listed so a staging folder left by the stopped run would show up here next to the
  // finished one.
  QCOMPARE(QDir(chosen.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"icon_" + kTimeText});
}

// Columns: the path the save dialog returns, then the directory and base name expected in the
// export state.
void ExportJobTest::splitsSavePath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("directory");
  QTest::addColumn<QString>("base");
  QTest::newRow("folder and name") << "/home/u/icons/Warcraft3 Ico"
                                   << "/home/u/icons/"
                                   << "Warcraft3 Ico";
  QTest::newRow("extension kept") << "/home/u/a.b"
                                  << "/home/u/"
                                  << "a.b";
  QTest::newRow("root folder") << "/x"
                               << "/"
                               << "x";
  QTest::newRow("trailing slash: empty name") << "/home/u/"
                                              << "/home/u/"
                                              << "";
  // A path without a slash leaves both values as they were, which is why the test presets them.
  QTest::newRow("no slash: unchanged") << "plain"
                                       << "/previous/"
                                       << "previous";
}

void ExportJobTest::splitsSavePath() {
  QFETCH(QString, path);
  QFETCH(QString, directory);
  QFETCH(QString, base);
  Session s;
  // Preset values that only the "no slash" row expects to see survive.
  s.rt.state().exportState.saveDirectory = "/previous/";
  s.rt.state().exportState.baseName = "previous";
  // splitSavePath reads the path from the save dialog control's file name, so it is placed there
  // rather than queued as an answer.
  s.board.setFileName(controls::kSaveDialog, path);
  exporting::splitSavePath(s.rt);
  QCOMPARE(s.rt.state().exportState.saveDirectory, directory);
  QCOMPARE(s.rt.state().exportState.baseName, base);
}

void ExportJobTest::converterFailureIsReportedAndTouchesNothing_data() {
  // A factory, because an encoder may need fresh state, like a call counter, for each run.
  QTest::addColumn<EncoderFactory>("encoder");
  QTest::addColumn<QString>("quality");
  QTest::addColumn<QStringList>("failed");
  QTest::addColumn<QString>("reason");
  const QString base = "icon";
  const QStringList all = expectedNames(slotRange(1, 8), base);
  using EncodeResult = Result<std::vector<std::uint8_t>, runtime::ExportError>;
  // Builds a ConverterFailed error carrying the given code, the same shape for each row.
  const auto failure = [](std::int32_t code) {
    return EncodeResult(fail(runtime::ExportError{runtime::ExportErrorCode::ConverterFailed,
                                                  std::nullopt, code, {}}));
  };
  QTest::newRow("encoder refuses every kind") << EncoderFactory([failure](Session&) {
    // Fails every call with code -6, so all eight kinds fail and the message must quote -6.
    return exporting::Encoder([failure](const bitmap::BitmapBytes&, int) { return failure(-6); });
  }) << "85" << all << "-6";
  QTest::newRow("encoder fails for the third kind only") << EncoderFactory([failure](Session&) {
    // The counter is shared, so every copy of the encoder counts the same calls; the third call
    // fails with code 0 and the rest go to the real encoder.
    auto calls = std::make_shared<int>(0);
    const exporting::Encoder real = output::builtInEncoder();
    return exporting::Encoder([calls, real, failure](const bitmap::BitmapBytes& picture, int q) {
      if (++*calls == 3) return failure(0);
      return real(picture, q);
    });
  }) << "85" << QStringList{"DISBTNicon.blp"} << "0";
  QTest::newRow("quality box holds no number")
      << EncoderFactory([](Session&) { return exporting::Encoder(); }) << "八十五" << all
      << "八十五";
}

// A failing kind is named with its reason; the others stay written; no
// temporary or half-written file is left; the user's files are untouched.
void ExportJobTest::converterFailureIsReportedAndTouchesNothing() {
  QFETCH(EncoderFactory, encoder);
  QFETCH(QString, quality);
  QFETCH(QStringList, failed);
  QFETCH(QString, reason);
  Session s;
  buildPreviewsFrom(s, picture_);
  s.board.setText(controls::kQualityBox, quality);
  QTemporaryDir chosen;
  // Files at the typed path itself and with a kind's stem but a .bmp extension, to prove the
  // export neither replaces nor removes them.
  const QByteArray mine = "the user's own file";
  writeAll(chosen.path() + "/icon", mine);
  writeAll(chosen.path() + "/BTNicon.bmp", mine);
  s.dialogs.push(chosen.path() + "/icon");

  // The factory is called with this session, so each run gets fresh encoder state.
  const exporting::ExportReport report = exporting::runExportJob(s.rt, encoder(s));

  QCOMPARE(s.board.text(controls::kStatusBox), utf8(texts::kStatusExportFailed));
  QCOMPARE(s.messages.errors.size(), 1);
  const QString message = s.messages.errors.front();
  QVERIFY(message.startsWith(utf8(texts::kExportFailed)));
  for (const QString& name : failed) QVERIFY2(message.contains(name), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
  QCOMPARE(report.failures.size(), static_cast<std::size_t>(failed.size()));

  // The folder is there only with a file in it: one where every kind failed is not kept.
  const QString folderName = "icon_" + kTimeText;
  // Starts with the two user files; a kind's file is expected only where it did not fail.
  QStringList expectedTree{"BTNicon.bmp", "icon"};
  for (const QString& name : expectedNames(slotRange(1, 8), "icon")) {
    if (!failed.contains(name)) expectedTree << folderName + "/" + name;
  }
  // More than two entries means some kind was written, and only then is the dated folder kept.
  if (expectedTree.size() > 2) expectedTree << folderName;
  expectedTree.sort();
  QCOMPARE(treeOf(chosen.path()), expectedTree);
  // The report names an output folder exactly when a folder was kept.
  QCOMPARE(report.outputFolder.isEmpty(), expectedTree.size() == 2);
  QCOMPARE(readAll(chosen.path() + "/icon"), mine);
  QCOMPARE(readAll(chosen.path() + "/BTNicon.bmp"), mine);
  for (int selected : s.rt.state().slotTables.selected) QCOMPARE(selected, 0);
}

void ExportJobTest::unwritableFolderIsReportedAndTouchesNothing_data() {
  // An empty value puts the chosen folder under a regular file, where no folder can be made;
  // otherwise it is the tmpfs mount options.
  QTest::addColumn<QString>("mountOptions");  // empty: a folder behind a file
  QTest::addColumn<int>("minFailed");
  QTest::addColumn<QString>("reason");
  QTest::newRow("chosen folder lies under a file") << QString() << 8 << utf8("无法创建输出文件夹");
  QTest::newRow("chosen folder read-only") << "ro" << 8 << utf8("无法创建输出文件夹");
  // A 24 KiB volume leaves room for the folder but not all files, so at least one kind fails to
  // write.
  QTest::newRow("disk full after the folder") << "size=24k" << 1 << utf8("无法写入BLP文件");
}

// Where the folder cannot be made, or the disk fills, the export says so,
// names the kinds, and leaves the user's files and no partial file behind.
void ExportJobTest::unwritableFolderIsReportedAndTouchesNothing() {
  QFETCH(QString, mountOptions);
  QFETCH(int, minFailed);
  QFETCH(QString, reason);
  Session s;
  buildPreviewsFrom(s, picture_);
  QTemporaryDir outer;
  const QByteArray mine = "the user's own file";
  QString chosen;
  // Empty unless a scratch mount is attempted; when emplaced, it is tied to this test's scope.
  std::optional<testing::ScratchMount> mount;
  if (mountOptions.isEmpty()) {
    writeAll(outer.path() + "/plain file", mine);
    // The parent of this path is a file, so making any folder under it fails.
    chosen = outer.path() + "/plain file/sub";
  } else {
    chosen = outer.path() + "/volume";
    QVERIFY(QDir().mkdir(chosen));
    // The read-only row mounts with no options and becomes read-only only after the user files are
    // written.
    mount.emplace(chosen, mountOptions == "ro" ? QString() : mountOptions);
    if (!mount->mounted()) {
      // Without mount rights, a read-only folder is still one a normal user cannot write.
      if (mountOptions != "ro" || testing::ScratchMount::runningAsRoot()) {
        QSKIP("needs a scratch tmpfs mount (root with mount rights)");
      }
    }
    writeAll(chosen + "/icon", mine);
    writeAll(chosen + "/BTNicon.bmp", mine);
    // Read-only comes last, since the user files must be written first; the fallback leaves only
    // read and execute for the owner.
    if (mountOptions == "ro")
      QVERIFY(mount->mounted() ? mount->remountReadOnly()
                               : QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ExeOwner));
  }
  // Captured once the folder is final, so the comparison below shows only what the export added.
  const QStringList before = treeOf(chosen);
  s.dialogs.push(chosen + "/icon");

  const exporting::ExportReport report =
      exporting::runExportJob(s.rt);

  QCOMPARE(s.board.text(controls::kStatusBox), utf8(texts::kStatusExportFailed));
  QCOMPARE(s.messages.errors.size(), 1);
  const QString message = s.messages.errors.front();
  QVERIFY2(message.contains(reason), qPrintable(message));
  QVERIFY2(static_cast<int>(report.failures.size()) >= minFailed, qPrintable(message));
  for (const exporting::KindFailure& failure : report.failures)
    QVERIFY(message.contains(failure.fileName));
  // Each of the eight kinds is either written or named as a failure, never both and never neither.
  QCOMPARE(report.written.size() + static_cast<qsizetype>(report.failures.size()), 8);

  QStringList after = before;
  if (!report.outputFolder.isEmpty()) {
    after << "icon_" + kTimeText;
    // Only kinds the report says were written may appear; any partial file fails the comparison.
    for (const QString& name : report.written) after << "icon_" + kTimeText + "/" + name;
  }
  after.sort();
  QCOMPARE(treeOf(chosen), after);  // the written kinds, and not one partial file
  if (!mountOptions.isEmpty()) {
    QCOMPARE(readAll(chosen + "/icon"), mine);
    QCOMPARE(readAll(chosen + "/BTNicon.bmp"), mine);
  } else {
    QCOMPARE(readAll(outer.path() + "/plain file"), mine);
  }
  // When the permission fallback was used, write permission is given back so QTemporaryDir can
  // remove the folder.
  if (!mount || !mount->mounted())
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// All 28 kinds in the game's folders, made inside the staging folder and
// moved into place with it; the files are those of a flat export.
void ExportJobTest::gameLayoutPutsEachKindWhereTheGameLooks() {
  Session s;
  buildPreviewsFrom(s, picture_);
  // Opening the level area selects all 28 kinds.
  variants::selectLevelKinds(s.rt, true);
  QTemporaryDir game, flat;
  // Set in the state directly, not through chooseOutputLayout, so no settings service is involved.
  s.rt.state().outputLayout = runtime::OutputLayout::Game;
  s.dialogs.push(game.path() + "/icon");
  const exporting::ExportReport report =
      exporting::runExportJob(s.rt);

  QVERIFY(report.complete());
  QStringList written = report.written;
  written.sort();
  // In the game layout, report.written holds paths relative to the dated folder, not bare names.
  QCOMPARE(written, gameLayoutFiles());
  const QString folderName = "icon_" + kTimeText;
  // The intermediate folders are listed too, since treeOf reports directories.
  QStringList expectedTree{folderName, folderName + "/ReplaceableTextures"};
  for (const char* sub : {"CommandButtons", "PassiveButtons", "CommandButtonsDisabled"})
    expectedTree << folderName + "/ReplaceableTextures/" + QString(sub);
  for (const QString& file : gameLayoutFiles()) expectedTree << folderName + "/" + file;
  expectedTree.sort();
  QCOMPARE(treeOf(game.path()), expectedTree);  // no staging folder, no temporaries

  // Same session, same fixed time, a different chosen folder, so the flat export makes a folder
  // with the same name for comparison.
  s.rt.state().outputLayout = runtime::OutputLayout::Flat;
  s.dialogs.push(flat.path() + "/icon");
  QVERIFY(exporting::runExportJob(s.rt).complete());
  for (const QString& file : gameLayoutFiles()) {
    const QByteArray bytes = readAll(game.path() + "/" + folderName + "/" + file);
    QVERIFY(!bytes.isEmpty());
    // Each game-layout file must match the flat file with the same name byte for byte: the layout
    // only moves files.
    QCOMPARE(bytes, readAll(flat.path() + "/" + folderName + "/" + QFileInfo(file).fileName()));
  }
}

// The title strip's choice outlives the program through the settings
// service; a word no layout has, or no service at all, leaves the default.
void ExportJobTest::layoutChoiceIsRememberedInTheSettings() {
  runtime::Board board;
  MemorySettings store;
  // Service slots as in Session, with the settings store added as the seventh.
  const runtime::Services withStore{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &store};
  for (runtime::OutputLayout layout : {runtime::OutputLayout::Game, runtime::OutputLayout::Flat}) {
    // For each layout, one runtime saves the choice and a fresh one, started on the other layout,
    // must restore it from the store.
    runtime::Runtime choosing(board, withStore);
    exporting::chooseOutputLayout(choosing, layout);
    QCOMPARE(choosing.state().outputLayout, layout);
    runtime::Runtime nextRun(board, withStore);
    nextRun.state().outputLayout = layout == runtime::OutputLayout::Game
                                       ? runtime::OutputLayout::Flat
                                       : runtime::OutputLayout::Game;
    exporting::restoreOutputLayout(nextRun);
    QCOMPARE(nextRun.state().outputLayout, layout);
  }

  // Every stored value becomes a word no layout has, so restoring must fall back to Flat even from
  // Game.
  store.overwriteAll("no such layout");
  runtime::Runtime unknownWord(board, withStore);
  unknownWord.state().outputLayout = runtime::OutputLayout::Game;
  exporting::restoreOutputLayout(unknownWord);
  QCOMPARE(unknownWord.state().outputLayout, runtime::OutputLayout::Flat);

  // With no services at all, choosing still changes the state, and restoring leaves it as it is.
  runtime::Runtime noStore(board, {});
  exporting::chooseOutputLayout(noStore, runtime::OutputLayout::Game);
  exporting::restoreOutputLayout(noStore);
  QCOMPARE(noStore.state().outputLayout, runtime::OutputLayout::Game);
}

// Each preview canvas's tooltip names its kinds and the size of the file an
// export writes for them at the quality box's quality; the quality box's
// tooltip counts the ticked kinds and adds their files up.
void ExportJobTest::sizeTipsTellTheSizesAnExportWrites() {
  Session s;
  QVERIFY(compose::importPath(s.rt, compose::ImportTarget::Single, picture_));
  compose::composePreliminary(s.rt);
  auto tips = tipsByControl(s.rt);
  // 26 preview canvases plus the quality box, each with one tip.
  QCOMPARE(tips.size(), std::size_t{26 + 1});
  // Before any build, every tip carries a fixed not-built text.
  QCOMPARE(tips[controls::kBtnPreview], utf8("BTN — 图标尚未生成"));
  QCOMPARE(tips[controls::kDisbtnPreview], utf8("DISBTN / DISPASBTN / DISBTNON — 图标尚未生成"));
  QCOMPARE(tips[controls::kQualityBox], utf8("图标尚未生成，生成后这里显示BLP文件的大小"));

  variants::buildPreviews(s.rt);
  variants::selectLevelKinds(s.rt, true);
  // Captures the kinds' names joined by " / ", the byte count grouped by commas, and the quality
  // in the tip.
  const QRegularExpression canvasTip(utf8(R"(^(.+) — ([\d,]+) 字节（画质 (\d+)）$)"));
  const QRegularExpression totalTip(utf8(R"(^已勾选 (\d+) 个图标，共 ([\d,]+) 字节$)"));
  // Tips are read before each export at that quality and then compared with the real file sizes,
  // so the tips must predict the exact bytes.
  for (const QString quality : {"85", "40"}) {
    s.board.setText(controls::kQualityBox, quality);
    tips = tipsByControl(s.rt);
    QTemporaryDir chosen;
    s.dialogs.push(chosen.path() + "/icon");
    const exporting::ExportReport report =
        exporting::runExportJob(s.rt);
    QVERIFY(report.complete());
    qint64 total = 0;
    for (const variants::IconVariant& kind : variants::catalogue()) {
      // The flat layout puts each kind directly in the output folder, which ends in a slash.
      const qint64 fileSize = QFileInfo(report.outputFolder + kind.stem("icon") + ".blp").size();
      total += fileSize;
      const auto match = canvasTip.match(tips[kind.previewCanvas]);
      QVERIFY2(match.hasMatch(), qPrintable(tips[kind.previewCanvas]));
      QVERIFY(match.captured(1).split(" / ").contains(variants::previewName(kind)));
      QCOMPARE(groupedNumber(match.captured(2)), fileSize);
      QCOMPARE(match.captured(3), quality);
    }
    const auto match = totalTip.match(tips[controls::kQualityBox]);
    QVERIFY2(match.hasMatch(), qPrintable(tips[controls::kQualityBox]));
    // The level area makes all 28 kinds ticked.
    QCOMPARE(match.captured(1), QString("28"));
    QCOMPARE(groupedNumber(match.captured(2)), total);
  }

  // The total follows the ticks: the DIS box stands for three files.
  const qint64 disFile =
      groupedNumber(canvasTip.match(tipsByControl(s.rt)[controls::kDisbtnPreview]).captured(2));
  const qint64 before = groupedNumber(totalTip.match(tips[controls::kQualityBox]).captured(2));
  s.board.setCheck(controls::kDisCheck, 0);
  const auto unticked = totalTip.match(tipsByControl(s.rt)[controls::kQualityBox]);
  QCOMPARE(unticked.captured(1), QString("25"));
  // Unticking the DIS box drops three kinds, 28 to 25, and three files of one size, because the
  // three DIS kinds come from one canvas.
  QCOMPARE(groupedNumber(unticked.captured(2)), before - 3 * disFile);

  // A quality that is not a number: canvas tips say their size cannot be worked out, and the total
  // says part of it is missing.
  s.board.setText(controls::kQualityBox, "八十五");
  tips = tipsByControl(s.rt);
  QCOMPARE(tips[controls::kBtnPreview], utf8("BTN — 无法计算文件大小（画质 八十五）"));
  QCOMPARE(tips[controls::kQualityBox], utf8("已勾选 25 个图标，部分文件大小无法计算"));
}

// With a budget each kind is written at the highest quality, up to the box's,
// whose file fits (the one above did not), in at most 8 encodes; a kind that
// does not fit even at quality 0 is named, with the budget, and not written.
void ExportJobTest::sizeBudgetPicksTheBestQualityEachKindAllows() {
  Session s;
  buildPreviewsFrom(s, picture_);
  // The quality box sets the ceiling: no kind may be written above 90.
  s.board.setText(controls::kQualityBox, "90");
  // The budget lies between the kinds' smallest files, so some fit and some do not.
  std::map<QString, runtime::Bytes> snapshots;
  std::vector<std::size_t> smallest;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (!kind.isSelected(s.rt)) continue;
    snapshots[kind.stem("icon") + ".blp"] = s.rt.snapshotCanvas(kind.previewCanvas);
    // The canvas snapshot must equal the picture kept in the state for that slot, so encoding
    // either gives the same file.
    QCOMPARE(snapshots[kind.stem("icon") + ".blp"], s.rt.state().icons[std::size_t(kind.slot - 1)].picture);
    // Quality 0 gives each kind its smallest possible file, the floor for the budget.
    smallest.push_back(blp::convertBmpToBlp(snapshots[kind.stem("icon") + ".blp"], 0)->size());
  }
  std::sort(smallest.begin(), smallest.end());
  QVERIFY2(smallest.front() < smallest.back(), "the kinds' files should differ in size");
  // Midway between the smallest and largest floors. Example: floors of 1000 and 3000 bytes give a
  // budget of 2000, so the first kind can fit and the second cannot.
  const std::size_t budget = (smallest.front() + smallest.back()) / 2;
  s.rt.state().maxFileBytes = static_cast<std::int64_t>(budget);
  // Shared with the encoder copy the job holds, so every encode is counted.
  auto sizings = std::make_shared<int>(0);
  const exporting::Encoder real = output::builtInEncoder();
  const exporting::Encoder counting = [sizings, real](const bitmap::BitmapBytes& picture, int q) {
    ++*sizings;
    return real(picture, q);
  };
  QTemporaryDir chosen;
  s.dialogs.push(chosen.path() + "/icon");

  const exporting::ExportReport report = exporting::runExportJob(s.rt, counting);

  // At most eight encodes per selected kind.
  QVERIFY(*sizings <= 8 * int(snapshots.size()));
  QStringList overBudget;
  // Worked out apart from the job: any kind whose quality-0 file is still too big must be
  // reported.
  for (const auto& [name, bitmap] : snapshots) {
    if (blp::convertBmpToBlp(bitmap, 0)->size() > budget) overBudget << name;
  }
  QVERIFY(!overBudget.isEmpty());
  QCOMPARE(report.failures.size(), std::size_t(overBudget.size()));
  QCOMPARE(report.written.size(), qsizetype(snapshots.size()) - overBudget.size());
  // value(0) returns an empty string when nothing was reported, so the checks below fail instead
  // of indexing out of range.
  const QString message = s.messages.errors.value(0);
  for (const QString& name : overBudget) {
    QVERIFY2(message.contains(name), qPrintable(message));
    QVERIFY(!QFile::exists(report.outputFolder + name));
  }
  // The message must quote the budget in bytes.
  QVERIFY2(message.contains(utf8("画质降到 0 仍超出 %1 字节的上限").arg(budget)),
           qPrintable(message));
  for (const QString& name : report.written) {
    const QByteArray file = readAll(report.outputFolder + name);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              std::size_t(file.size()));
    QVERIFY(std::size_t(file.size()) <= budget);
    const auto info = blp::examineBlp(bytes);
    // The file must read as game-ready and carry the quality it was encoded at.
    QVERIFY(info && info->gameReady() && info->quality);
    const int quality = *info->quality;
    QVERIFY(quality <= 90);
    // Below the ceiling, one step higher must overflow the budget, which proves the chosen quality
    // is the highest that fits.
    if (quality < 90) {
      QVERIFY2(blp::convertBmpToBlp(snapshots[name], quality + 1)->size() > budget,
               qPrintable(name));
    }
    // The bytes must equal a fresh encode of the snapshot at that quality, so the job wrote that
    // encode as it is.
    QCOMPARE(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
             *blp::convertBmpToBlp(snapshots[name], quality));
  }
}

// Makes the main function that runs every test slot of ExportJobTest; the moc include follows
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExportJobTest)
#include "export_job_test.moc"
