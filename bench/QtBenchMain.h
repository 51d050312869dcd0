// The main of every benchmark: the program's heap policy first, so that figures are the
// program's. Code that needs a Qt application object runs in one: widgets want a QApplication,
// timers and the serial layer's events a QCoreApplication. Widgets draw offscreen unless the
// platform is named.
#pragma once

#include "platform/system/MemoryPolicy.h"

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

inline int RunBenchmarks(int argc, char **argv)
{
    sys::KeepLargeBlocksForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

template<typename Application> int RunBenchmarksInQtApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    return RunBenchmarks(argc, argv);
}
