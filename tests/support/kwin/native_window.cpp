// A native Wayland window, as another program on the desktop: it asks for
// the focus and says "focused" on its standard output each time it gets it.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {
class PlainWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    PlainWindow window;
    window.setTitle(QStringLiteral("native window"));
    window.resize(400, 300);
    QObject::connect(&window, &QWindow::activeChanged, &window, [&] {
        if (window.isActive()) {
            std::printf("focused\n");
            std::fflush(stdout);
        }
    });
    window.show();
    window.requestActivate();
    return app.exec();
}
