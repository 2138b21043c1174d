// The floor of the start-up benchmark: a Qt Widgets program that shows one
// window with one label, and nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tonevault"));
    label.show();
    return app.exec();
}
