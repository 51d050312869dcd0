/*
 * Keeps a timed log beside the sounding's file, by way of a line buffer that the caller owns.
 * StartOffshoreLog must come first: it sets the zero time and empties the buffer. OffshoreLogLine
 * then decides whether a line counts, and Save_CPT_log_File_buf stamps it, buffers it and writes
 * out what is waiting; lines left by a failed write get another try at the next call.
 */
#include "links/OffshoreRouts.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"

#include <algorithm>

QString OffshoreLogFileName(const QString &FileName)
{
    // A dot counts only behind the last folder separator: "a.b/test" keeps its whole name, while
    // "test.cpt" becomes "test.CPT_log.log".
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype folder =
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    const QString base = dot > folder ? FileName.left(dot) : FileName;
    return base + QStringLiteral(".CPT_log.log");
}

void StartOffshoreLog(QStringList &buffer_CPT_log_File)
{
    MainRunState->StartTijdstip_offshore_cpt = rtl::GetTickCount() / 1000.0;
    buffer_CPT_log_File.clear();
}

QString GetTickCnoutToStr()
{
    const double seconds = rtl::GetTickCount() / 1000.0 - MainRunState->StartTijdstip_offshore_cpt;
    return rtl::FloatToStrF(
        seconds, rtl::TFloatFormat::ffFixed, 10, 3, rtl::InvariantFormatSettings());
}

bool Save_CPT_log_File_buf(
    QStringList &buffer_CPT_log_File, const QString &ValueString, const QString &FileName)
{
    // The time is taken here, not at the write, so a line that has to wait keeps its own time.
    buffer_CPT_log_File.append(ValueString + GetTickCnoutToStr());
    // While the file cannot be written the oldest lines give way, which bounds the buffer.
    if (buffer_CPT_log_File.size() > OffshoreLogBufferMax)
        buffer_CPT_log_File.remove(0, buffer_CPT_log_File.size() - OffshoreLogBufferMax);

    // Lines go out in order: a line is dropped from the buffer only once it is written.
    try {
        rtl::TAnsiTextWriter log(OffshoreLogFileName(FileName), rtl::TAnsiTextWriter::Mode::Append);
        while (!buffer_CPT_log_File.isEmpty()) {
            log.WriteLine(buffer_CPT_log_File.constFirst());
            buffer_CPT_log_File.removeFirst();
        }
        log.Close();
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool IsOffshoreLogState(TSoundingStates State)
{
    using enum TSoundingStates;
    // These ranges rest on the order of the enumerators in TSoundingStates; a state inserted
    // between the limits is logged too.
    return (State >= sdStartZeroValuesBeforeTest && State <= sdZeroCalSeabedEnd_offshore) ||
        (State >= sdStarted && State <= sdInfoAfter) || State == sdHoisting_offshore;
}

void OffshoreLogLine(QStringList &buffer_CPT_log_File, const QString &ValueString)
{
    if (!MainSettings->OffshoreMode || !IsOffshoreLogState(MainRunState->SoundingStates) ||
        !MainRunState->CurrentCPT)
        return;
    Save_CPT_log_File_buf(buffer_CPT_log_File, ValueString, MainRunState->CurrentCPT->FFileName);
}
