// The main of every benchmark program: a Qt application with widgets (the
// print-window frame is measured too; offscreen where no display is chosen) around Google Benchmark's runner.
#include "bench/benchstore.h"

#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    qevra::bench::runEndRoutines();
    benchmark::Shutdown();
    return 0;
}
