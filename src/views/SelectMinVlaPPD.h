// The dialog in which the user picks one of the dissipation tests stored in a sounding file
// before its dissipation chart is opened.
#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

class TPPDsInCPTFileDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPPDsInCPTFileDlg(QWidget *parent = nullptr);

    // Replaces the list's entries with Entries, nothing selected.
    void Fill(const QStringList &Entries);
    // Shows the dialog with an empty edit; true when it closed with OK and an entry is
    // selected. The caller reads the selection from PPDList.
    bool Execute();

    QFrame *Bevel1 = nullptr;
    QListWidget *PPDList = nullptr;
    QLineEdit *PPDTestEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// Created at start-up; null until then.
extern TPPDsInCPTFileDlg *PPDsInCPTFileDlg;
