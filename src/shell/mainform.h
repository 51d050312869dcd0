// The main window: the MDI frame that holds the sounding windows, the commands and the settings.
#pragma once

#include <QMainWindow>

class TMainAppForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainAppForm(QWidget *parent = nullptr);

    // The caption: the program's translated title and its version.
    static QString captionText();
};

extern TMainAppForm *MainAppForm;
