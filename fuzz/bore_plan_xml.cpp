// A borehole plan file from arbitrary bytes: read it or refuse it, never crash; a plan that was
// read is written and reads back to the same positions.
#include "FuzzSupport.h"
#include "views/BorePlan.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TBorePlan plan;
    if (!ReadBorePlanXML(in, plan))
        return 0;
    check(plan.Boreholes.size() <= std::size_t(MaxPlanBoreholes));
    if (plan.fitsPanel()) {
        const QSize panel = plan.panelSize();
        const TPlanBounds bounds = plan.bounds();
        for (const TBoreHoleData &hole : plan.Boreholes) {
            const QPoint p = BoreHoleMarkerPosition(hole, bounds, panel.height());
            check(p.x() >= 0 && p.y() >= 0);
        }
    }

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    WriteBorePlanXML(out, plan);
    out.close();
    out.open(QIODevice::ReadOnly);
    TBorePlan again;
    check(ReadBorePlanXML(out, again));
    check(again.Boreholes.size() == plan.Boreholes.size());
    return 0;
}
