// The floor that the program's start-up is measured against: the smallest Qt
// Widgets program that shows one window of the main menu's size and caption.
// Built a second time with QM_WITH_TEXT it also shows one line of text, which
// costs a start-up the font system.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("QM Main Menu"));
    w.setFixedSize(632, 413);
#ifdef QM_WITH_TEXT
    QLabel text(QStringLiteral("Quillmere"), &w);
#endif
    w.show();
    return QApplication::exec();
}
