// A stay-on-top table of the SMP module's 22 raw values, 11 computed values and 19 parameters,
// labelled at creation. Created at start-up and kept; the program never fills or opens it.
#pragma once

#include <QDialog>

class QTableWidget;

class TSMPDataForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSMPDataForm(QWidget *parent = nullptr);

    // Six columns: each label column is followed by its value column.
    QTableWidget *SMPDataGrid;
};

extern TSMPDataForm *SMPDataForm;
