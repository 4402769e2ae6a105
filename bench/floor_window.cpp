// The floor the program is measured against: a bare Qt Widgets window with one Chinese label,
// so it pays for the CJK font as the program does, and nothing else. Prints "first-frame NS"
// (CLOCK_MONOTONIC) at its first paint and ends, as the program does under
// LANHU_BENCH_PROBE=first-frame.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <time.h>

namespace {

class FloorWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().window());
        if (m_painted) {
            return;
        }
        m_painted = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.resize(800, 500);
    auto* label = new QLabel(QStringLiteral("岚湖股票监控"), &window);
    label->move(8, 8);
    label->adjustSize();
    window.show();
    return QApplication::exec();
}
