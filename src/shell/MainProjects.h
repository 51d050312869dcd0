// The readers the open commands of the projects pop-up offer a stored sounding file to, and
// the order in which they offer it.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class TChartFrm;

// An open dialog's filter, file mode, title and chosen file, put back when a command that
// changes them ends, however it ends.
class TDialogState
{
public:
    explicit TDialogState(QFileDialog *Dialog);
    ~TDialogState();
    TDialogState(const TDialogState &) = delete;
    TDialogState &operator=(const TDialogState &) = delete;

private:
    QFileDialog *dialog;
    QStringList filters;
    QFileDialog::FileMode mode;
    QString title;
    QStringList files;
};

// Each reader fills Window's record and charts from a file and says whether it recognised the
// file; a damaged file raises the reader's exception. The main window holds the real readers;
// tests put their own in its place.
struct TStoredFileReaders
{
    using Reader = std::function<bool(TChartFrm &Window, const QString &FileName)>;
    Reader Gef;
    Reader Mrv;
    Reader Quillon;
    Reader MervoLog;

    // The program's readers of GEF files, MRV pairs, Quillon files and Mervo logs.
    static TStoredFileReaders Program();
};

// A ".GEF" file (any case, nothing after it) goes to the GEF reader only; any other to the MRV
// pair, Quillon and, WithMervoLog, Mervo log readers in turn, until one recognises it. False
// when none does.
bool ReadStoredSoundingFile(const TStoredFileReaders &Readers, TChartFrm &Window,
    const QString &FileName, bool WithMervoLog);
