// A CSV borehole plan from arbitrary bytes: never crash, and every position placed lies on the
// plan panel.
#include "FuzzSupport.h"
#include "views/BorePlan.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// Reads the bytes as a plan through an in-memory device, then works out each hole's marker
// position and traps unless the whole marker square lies inside the panel.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const TBorePlanLoad load = ReadBorePlanCSV(in);
    // A plan that does not fit is a valid outcome for arbitrary input, so it ends the run quietly;
    // the position checks apply only to one that fits.
    if (!load.Plan.fitsPanel())
        return 0;
    const QSize panel = load.Plan.panelSize();
    const TPlanBounds bounds = load.Plan.bounds();
    for (const TBoreHoleData &hole : load.Plan.Boreholes) {
        check(hole.f_X_Offset >= 0 && hole.f_Y_Offset >= 0);
        const QPoint p = BoreHoleMarkerPosition(hole, bounds, panel.height());
        check(p.x() >= 0 && p.y() >= 0);
        check(p.x() + BoreHoleMarkerSize <= panel.width());
        check(p.y() + BoreHoleMarkerSize <= panel.height());
    }
    return 0;
}
