// The steps that starting and ending a sounding call on units outside the main window: the GEF
// files (the files that grow while it runs are result files, record/ResultFiles.h), today's list,
// the daily report, calibration totals, copy and mail, the borehole plan, the SMP module, USB
// drives and the after-test form. Each is called by its own name; a step whose unit is not part of
// the program yet does nothing. Every step can be replaced (tests record the order of the calls, or
// make one fail).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TCpt;
class TBoreHole;

struct TSoundingSteps
{
    // --- End of a sounding, in the chain's order ---
    // Defaults to the GEF writer of the formats.
    std::function<bool(TCpt &ACpt, bool ShiftfsAllowed)> WriteGEFFile;
    std::function<void(TCpt &ACpt)> WritePPDGEFFiles;
    std::function<void(TCpt &ACpt, const QString &FileName)> CreateExcelFile;
    std::function<void()> WriteCptInTodayLog;
    // A dissipation test's files into today's list.
    std::function<void()> WritePPDInToDayLog;
    std::function<void(TCpt &ACpt)> WriteDailyReport;
    std::function<void(TCpt &ACpt)> WriteTotalMetersAndZerValNewCalFile;
    // Defaults to the main window's SaveSettings.
    std::function<void()> SaveSettings;
    std::function<void(bool DeleteToday, TCpt &ACpt)> CopyToMediaCompressed;
    std::function<void(bool DeleteToday, TCpt &ACpt)> CopyToMedia;
    std::function<void(bool SendToday, const QString &JobNumber)> CopyToEMail;
    // Marks the borehole measured with the sounding's file name and fill colour (0x00BBGGRR) and
    // saves the plan to XMLFile.
    std::function<void(
        TBoreHole &Borehole, const QString &FileName, std::uint32_t Color, const QString &XMLFile)>
        SetBoreholeMeasured;

    // --- Start of a sounding ---
    std::function<void(TCpt &ACpt, float PreDrill)> AddZeroLinesToOneFile;
    std::function<void(TCpt &ACpt, float PreDrill)> AddZeroLines;
    std::function<void()> InitAutoDiscontinuous;
    std::function<void()> InitAutoDiscontinuousFric;

    // --- SMP module ---
    // Makes the module's object on its port for the record; false (or an exception) when the
    // module cannot be set up.
    std::function<bool(int Port, TCpt &ACpt)> CreateSMPObjectNew;
    std::function<void()> CloseSMPPort;
    std::function<void()> FreeSMPObject;

    // --- USB drives ---
    std::function<QStringList()> GetUSBLogicalDriveLetter;
    std::function<void(const QStringList &Drives)> ReadCalFilesFromUSBDrive;

    // --- After-test form and zero-reading progress ---
    // Shows the after-test form modally over ACpt and stores its answers in ACpt and
    // OtherStopCriterion.
    std::function<void(TCpt &ACpt, QString &OtherStopCriterion)> ShowInfoAfterTestForm;
    // Hides the zero-reading progress window and sets its bar to 0.
    std::function<void()> HideCalProgessDlg;
};

// The steps in use. Replace members to change a step; an empty member does nothing.
TSoundingSteps &SoundingSteps();
// The steps as the program has them: the GEF writer, the cone file's totals, today's file list
// with the work log, the daily report, the after-test form, the zero-reading progress window, the
// drive finder, the main window's search of drives, the SMP module's steps and the copy of the
// day's files to the medium and by mail; the rest do nothing.
TSoundingSteps DefaultSoundingSteps();

// The calls, by their names.
bool WriteGEFFile_Step(TCpt &ACpt, bool ShiftfsAllowed);
void WritePPDGEFFiles(TCpt &ACpt);
void CreateExcelFile(TCpt &ACpt, const QString &FileName);
void WriteCptInTodayLog();
void WritePPDInToDayLog();
void WriteDailyReport(TCpt &ACpt);
void WriteTotalMetersAndZerValNewCalFile_Step(TCpt &ACpt);
void CopyToMediaCompressed(bool DeleteToday, TCpt &ACpt);
void CopyToMedia(bool DeleteToday, TCpt &ACpt);
void CopyToEMail(bool SendToday, const QString &JobNumber);
void SetBoreholeMeasured(
    TBoreHole &Borehole, const QString &FileName, std::uint32_t Color, const QString &XMLFile);
void AddZeroLinesToOneFile(TCpt &ACpt, float PreDrill);
void AddZeroLines(TCpt &ACpt, float PreDrill);
void InitAutoDiscontinuous();
void InitAutoDiscontinuousFric();
bool CreateSMPObjectNew(int Port, TCpt &ACpt);
void CloseSMPPort();
void FreeSMPObject();
QStringList GetUSBLogicalDriveLetter();
void ReadCalFilesFromUSBDrive(const QStringList &Drives);
void ShowInfoAfterTestForm(TCpt &ACpt, QString &OtherStopCriterion);
void HideCalProgessDlg();
