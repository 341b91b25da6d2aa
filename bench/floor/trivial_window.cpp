// The floor of `kelvaro --exit-after-first-paint`: a bare Qt Widgets window of the size and
// kind the main window starts with (719x329, frameless) holding one label, which quits the
// way Kelvaro does: on its first paint, through a zero timer.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kWidth = 719;   // runtime::kWindowWidth
constexpr int kHeight = 329;  // runtime::kCompactHeight, the height at the first paint

class TrivialWindow : public QWidget {
 public:
  TrivialWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TrivialWindow window;
  window.move(50, 50);
  window.setFixedSize(kWidth, kHeight);
  QLabel label(QStringLiteral("Kelvaro"), &window);
  label.move(10, 10);
  window.show();
  return QApplication::exec();
}
