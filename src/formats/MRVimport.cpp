#include "formats/MRVimport.h"

#include <array>
#include <initializer_list>

void SplitConeFilename(TCpt &ACpt, const QString &FileName)
{
    TConeInfoObject &cone = ACpt.F_ConeInformation;
    const qsizetype dot = FileName.indexOf(u'.');
    if (dot < 0) {
        cone.SetMRVConeTypeStr(FileName);
        return;
    }
    cone.SetMRVConeTypeStr(FileName.left(dot));
    cone.SetConeSerialnr(FileName.mid(dot + 1));
}

TMRVConeSignals ExtractMRVConeSignalsFromMRV(const QString &Str)
{
    using M = TMRVConeSignals;
    struct Row
    {
        std::initializer_list<const char *> texts;
        M set;
    };
    // Tested top to bottom: the longer designations come before the ones they contain.
    static const std::array<Row, 25> rows {{
        {{"S10-CFII-10", "S15-CFII-15", "P10-CFII-10", "P15-CFII-15"}, M::CFI},
        {{"S10-CFIIP-10", "S15-CFIIP-15", "P10-CFIIP-10", "P15-CFIIP-15"}, M::CFIP},
        {{"CFPTXY"}, M::CFIIP},
        {{"A10CT"}, M::CT_A},
        {{"A10CFT"}, M::CFT_A},
        {{"S10CFT", "S15CFT", "C10CFT", "C15CFT"}, M::CFTemp},
        {{"CFIPE"}, M::CFIPE},
        {{"CFIIP"}, M::CFIIP},
        {{"CFIIT"}, M::CFIIT},
        {{"CFIPF"}, M::CFIPF},
        {{"CFIPT"}, M::CFIPT},
        {{"CFIP"}, M::CFIP},
        {{"CFIE"}, M::CFIE},
        {{"CFII"}, M::CFII},
        {{"CFIT"}, M::CFIT},
        {{"CFI"}, M::CFI},
        {{"CFT"}, M::CFT_D},
        {{"CFP"}, M::CFP},
        {{"CII"}, M::CII},
        {{"CP"}, M::CFP},
        {{"FF"}, M::FF},
        {{"CF"}, M::CF},
        {{}, M::CT_C}, // "CT" together with "M10", tested below
        {{"M10C"}, M::M10C},
        {{"CI"}, M::CI},
    }};
    const QString text = Str.toUpper();
    for (const Row &row : rows) {
        if (row.set == M::CT_C) {
            if (text.contains(QLatin1String("CT")) && text.contains(QLatin1String("M10")))
                return M::CT_C;
            continue;
        }
        for (const char *part : row.texts)
            if (text.contains(QLatin1String(part)))
                return row.set;
    }
    return M::C;
}
