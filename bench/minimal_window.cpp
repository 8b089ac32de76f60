// The yardstick for the shell's start-up: the least a Qt Widgets program does to put a main window
// on screen. bench_startup runs it beside the shell; it prints one line when the window first shows.
#include <cstdio>
#include <QApplication>
#include <QMainWindow>

namespace {
class MinimalWindow : public QMainWindow
{
protected:
    void showEvent(QShowEvent *event) override
    {
        QMainWindow::showEvent(event);
        if (!m_shown) {
            m_shown = true;
            std::fputs("minimal_window: janela mostrada\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    bool m_shown = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MinimalWindow window;
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
