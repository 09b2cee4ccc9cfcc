// The floor that the program's start-up is measured against: the smallest Qt
// Widgets program that shows one window of the main menu's size and caption.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("QM Main Menu"));
    w.setFixedSize(632, 413);
    w.show();
    return QApplication::exec();
}
