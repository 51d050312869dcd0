// Small shared routines: locale-free number text, the program's folders and the key filter of
// the numeric edit boxes.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Number formats of the live-value panels: six significant digits with 0 to 6 decimals.
enum class TFormatId : std::uint8_t { fi6_0, fi6_1, fi6_2, fi6_3, fi6_4, fi6_5, fi6_6 };

// The value with Decimals decimals and "." as decimal separator whatever the locale; halves
// round to even. Sep is accepted for the callers' sake and has no effect.
QString MyFloatToStrF(double Value, int Decimals, QChar Sep = QLatin1Char('.'));

// Accepts "." or "," as decimal separator whatever the user's locale; any failure gives Default.
double StrToFloatDef(const QString &Str, double Default);

// Fixed notation in the user's locale, padded on the left with blanks to 6 characters (7 for
// fi6_6), for the live values.
QString MyFormatFloatToStr(double Value, TFormatId FormatID);

// Str padded on the left with LeadingChar to ALenght characters; a "-" stays in front.
QString MakeStrFixedLengthLeadingChar(int ALenght, const QString &Str, QChar LeadingChar);

// Every "," replaced by ".".
QString CheckSeperatorForDot(const QString &ValuStr);

// True when the text is a number in the user's locale.
bool IsItAFloat(const QString &AStr);

// Replaces the character at index (counted from 1) when it exists.
void ReplaceChar(QString &Str, int index, QChar newChar);

// "hh:mm:ss"; the hours are not limited to 24.
QString FromSecsToTimeString(std::uint32_t Secs);

// The program's folder in the user's application-data folder, created when missing; ends
// with "/".
QString GetAPPDataDocsAndSettingsLocationAndMake();

// The program's folder in the user's documents folder, with SubDir below it when given; the
// whole path is created when missing; ends with "/".
QString GetMyDocsAndSettingsLocationAndMake(const QString &SubDir);

// Makes an existing file writable for its owner.
void RemoveReadOnlyAttribute(const QString &FileName);

// The key filter of the numeric edit boxes: the key as it is when the box accepts it at the caret
// position of Text, else the null character (the caller then beeps). Keys: backspace, Enter,
// blank, digits, the separators, and a sign at the start or after a thousands separator. A decimal
// separator beyond the first 256 characters passes only with none before the caret and one after.
QChar FloatInputCheckWith_EditKeyPress(
    const QString &Text, int Caret, QChar Key, QChar DecimalSeparator, QChar ThousandSeparator);
