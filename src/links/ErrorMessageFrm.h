// The communication-error dialog: what to do when the logger's port cannot be opened.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TErrorMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TErrorMessageForm(QWidget *parent = nullptr);

    QLabel *MessageLabel = nullptr;
    QPushButton *OKButton = nullptr;
};

// Shows the dialog modally and frees it.
void ShowCommunicationErrorForm();
