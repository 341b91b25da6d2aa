// The recent pictures: their rules, their one settings value, and the
// imports that fill them.
#include "compose/recent_pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "runtime/offscreen.h"

using namespace kelvaro;
using compose::ImportTarget;
using compose::RecentPicture;
using compose::RecentPictures;

namespace {

class MemorySettings final : public runtime::Settings {
 public:
  QString value(const QString& key) const override {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
  }
  void setValue(const QString& key, const QString& value) override { values[key] = value; }
  std::map<QString, QString> values;
};

QStringList pathsOf(const RecentPictures& recent) {
  QStringList paths;
  for (const RecentPicture& entry : recent.entries()) paths << entry.path;
  return paths;
}

}  // namespace

class RecentPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  // Newest first, at most ten, and a file imported again moves to the front
  // as its latest import.
  void newestFirstWithoutDuplicatesAtMostTen() {
    RecentPictures recent;
    for (int n = 0; n < 12; ++n) recent.add({QString("/p/%1.png").arg(n), ImportTarget::Single});
    QCOMPARE(recent.entries().size(), RecentPictures::kMost);
    QCOMPARE(recent.entries().front().path, QString("/p/11.png"));
    QCOMPARE(recent.entries().back().path, QString("/p/2.png"));

    recent.add({"/p/5.png", ImportTarget::Overlay});
    QCOMPARE(recent.entries().size(), RecentPictures::kMost);
    QCOMPARE(recent.entries().front(), (RecentPicture{"/p/5.png", ImportTarget::Overlay}));
    QCOMPARE(pathsOf(recent).count("/p/5.png"), 1);
    QCOMPARE(pathsOf(recent).mid(1, 2), (QStringList{"/p/11.png", "/p/10.png"}));
  }

  // One settings value round-trips every entry with its import, paths with
  // any character included; what cannot be understood is skipped.
  void theSettingValueRoundTripsAndSkipsWhatItCannotRead() {
    RecentPictures recent;
    recent.add({"/a/b.png", ImportTarget::Background});
    recent.add({"/x/\"quoted\" ;|\n名字.jpg", ImportTarget::Overlay});
    recent.add({"C:/Users/me/c.bmp", ImportTarget::Single});
    QCOMPARE(RecentPictures::fromSetting(recent.toSetting()).entries(), recent.entries());

    const QString damaged =
        R"([{"path":"/ok.png","import":"single"},{"path":"/bad.png","import":"x"},
        {"import":"single"},7,{"path":"/ok.png","import":"overlay"}])";
    QCOMPARE(RecentPictures::fromSetting(damaged).entries(),
             (std::vector<RecentPicture>{{"/ok.png", ImportTarget::Single}}));
    QVERIFY(RecentPictures::fromSetting("not json").entries().empty());
    QVERIFY(RecentPictures::fromSetting("").entries().empty());
  }

  // Imports that succeed join the list with their kind and set the folder
  // the open dialogs start in; one that fails does not. A file removed
  // since stays listed, not available.
  void importsFillTheListAndTheFolder() {
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString good = dir.filePath("good.png");
    QVERIFY(picture.save(good));
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    MemorySettings settings;
    runtime::Board board;
    runtime::ScriptedDialogs dialogs;
    runtime::CollectedMessages messages;
    runtime::Runtime rt(board,
                        {&dialogs, &messages, nullptr, nullptr, nullptr, nullptr, &settings});
    QVERIFY(compose::importPath(rt, ImportTarget::Overlay, good));
    QVERIFY(!compose::importPath(rt, ImportTarget::Single, broken));
    dialogs.push(good);
    compose::importSingle(rt);

    const RecentPictures recent = compose::recentPictures(rt);
    QCOMPARE(recent.entries(), (std::vector<RecentPicture>{{good, ImportTarget::Single}}));
    QVERIFY(recent.entries().front().isAvailable());
    QVERIFY(QFile::remove(good));
    QVERIFY(!compose::recentPictures(rt).entries().front().isAvailable());

    runtime::Runtime next(board,
                          {&dialogs, &messages, nullptr, nullptr, nullptr, nullptr, &settings});
    compose::restoreImportFolder(next);
    QCOMPARE(next.state().lastImportFolder, dir.path());
  }
};

QTEST_MAIN(RecentPicturesTest)
#include "recent_pictures_test.moc"
