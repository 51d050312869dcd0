// The offshore log: every logger line of an offshore sounding, with its time, in a side file
// next to the sounding's files.
#pragma once

#include "record/CptTypes.h"

#include <QString>
#include <QStringList>

// Lines kept for a later attempt while the side file cannot be written; past this the oldest
// go, so a lost disk never grows memory without bound.
inline constexpr int OffshoreLogBufferMax = 100000;

// The side file of a sounding file: its extension replaced by ".CPT_log.log".
QString OffshoreLogFileName(const QString &FileName);

// A sounding starts (the info page is confirmed): the log's time counts from now, and lines left
// over from an earlier sounding's failed writes are dropped so they never enter this one's file.
void StartOffshoreLog(QStringList &buffer_CPT_log_File);

// Seconds since the info page was confirmed, with 3 decimals.
QString GetTickCnoutToStr();

// Adds one line with its time to the buffer and writes every buffered line to the side file of
// FileName. A failed write keeps the lines for the next attempt and never raises; false then.
bool Save_CPT_log_File_buf(
    QStringList &buffer_CPT_log_File, const QString &ValueString, const QString &FileName);

// The states whose lines go to the offshore log.
bool IsOffshoreLogState(TSoundingStates State);

// One accepted line: logged to the current sounding's side file in offshore mode and in the
// states above; nothing otherwise.
void OffshoreLogLine(QStringList &buffer_CPT_log_File, const QString &ValueString);
