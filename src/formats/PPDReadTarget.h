// What the readers of stored dissipation tests need of the dissipation window they fill: its
// status bar and its chart. The window implements it; tests and tools pass their own or none.
#pragma once

#include <QString>

class TPPDReadTarget
{
public:
    virtual ~TPPDReadTarget() = default;
    // The status bar's four panels; the window puts its own label before each value. Depth is
    // already written with 2 decimals in the user's number format.
    virtual void PPDStatusBar(const QString &Cone, const QString &TestNumber,
        const QString &JobNumber, const QString &Depth) = 0;
    // The sounding's CPT file the test belongs to (its file name only); GEF files name it.
    virtual void PPDCPTFile(const QString & /*FileName*/) { }
    // Shows the cone resistance beside the pore pressure.
    virtual void Viewqc_ppd() = 0;
    // One stored sample, Sec seconds after the start.
    virtual void AddPP_qcPoint(double Sec, double UValue, double qc) = 0;
    virtual void AddPPPoint(double Sec, double UValue) = 0;
};
