// Program entry: the application object, the main window and the message loop.
#include "shell/mainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sondara"));

    TMainAppForm mainForm;
    MainAppForm = &mainForm;
    mainForm.showMaximized();
    const int result = QApplication::exec();
    MainAppForm = nullptr;
    return result;
}
