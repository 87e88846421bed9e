// Saves a picture of the whole screen of the display it runs on, windows and their
// frames included, as PNG: `dynlab_grabscreen FILE`. For looking at where the windows
// opened (tools/screenshots).

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot picture the screen into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
