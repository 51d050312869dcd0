// The logger line routines of the logger link: which lines are data, where the pulse and time
// fields sit in the two layouts, and the rewrites of a line before it is stored. The hidden
// logger form derives from this class; the data code reaches it through DigitiserLine.
#pragma once

#include <QString>

class TDigitiserLine
{
public:
    virtual ~TDigitiserLine() = default;

    // The number of "|" in the last examined line; 12 or 29 for a data line.
    int SepperatorCharCount = 12;
    // The highest pulse count of this push, and the one shown; a logger restart resets both.
    double PulsCountMax = 0;
    int DisplayPulsCountMax = 0;

    // True for a data line (12 or 29 separators). A start-up banner ("Version") resets the pulse
    // maxima, calls LoggerRestarted and is refused.
    bool DigitiserLineOk(const QString &ValueStr);
    int GetPulsCountPos() const;
    int GetSecondsPos() const;
    int GetTenmSecPos() const;
    // The line with its pulse field negated; every other field unchanged.
    QString InvertPulseCounter(const QString &ALine) const;
    // The line with its time fields replaced by timevalue (seconds, to the hundredth).
    QString Correcttime_in_digitizer_line(const QString &Digline, double timevalue) const;

    // The mean zero reading of a line field, in counts; 0 for a field without zero readings.
    virtual float GetZeroValue(int Position) const;

protected:
    // Called when the logger announced a restart; the logger link logs it.
    virtual void LoggerRestarted() { }
};

// The logger link in use; never null (a default instance until the logger form exists).
extern TDigitiserLine *DigitiserLine;
