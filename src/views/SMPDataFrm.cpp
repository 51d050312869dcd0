/*
 * Builds a six-column grid and writes three lists of names into columns 0, 2 and 4, leaving the
 * columns between them empty for values.
 */
#include "views/SMPDataFrm.h"

#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

TSMPDataForm *SMPDataForm = nullptr;

namespace {

const char *const rawLabels[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "TT", "U", "V"};
const char *const computedLabels[] = {
    "Gx", "Gy", "Cx", "Cy", "Ctotx", "Ctoty", "Wtotx", "Wtoty", "Ttot", "IonconcX", "IonconcY"};
const char *const parameterLabels[] = {"F_Wg0", "F_WgM0X", "F_Wg100", "F_WgM100X", "F_Ec0",
    "F_EcM0X", "F_Ec100", "F_EcM100X", "F_OffsetTemp", "F_FOSC2", "F_An", "F_LSerieX", "F_RSerieX",
    "F_WgM0Y", "F_WgM100Y", "F_EcM0Y", "F_EcM100Y", "F_LSerieY", "F_RSerieY"};

// The array's length is deduced as N, so a list can grow without a count to update. The grid takes
// ownership of each item.
template<std::size_t N>
void writeLabels(QTableWidget &Grid, int Column, const char *const (&Labels)[N])
{
    for (std::size_t row = 0; row < N; ++row)
        Grid.setItem(int(row), Column, new QTableWidgetItem(QLatin1String(Labels[row])));
}

} // namespace

TSMPDataForm::TSMPDataForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SMPDataForm"));
    // The longest list sets the row count: 22 rows, of which the 11 computed names and 19
    // parameters leave the last ones unlabelled.
    SMPDataGrid = new QTableWidget(int(std::size(rawLabels)), 6, this);
    SMPDataGrid->setObjectName(QStringLiteral("SMPDataGrid"));
    writeLabels(*SMPDataGrid, 0, rawLabels);
    writeLabels(*SMPDataGrid, 2, computedLabels);
    writeLabels(*SMPDataGrid, 4, parameterLabels);
    (new QVBoxLayout(this))->addWidget(SMPDataGrid);
}
