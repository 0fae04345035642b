// The employee list (psales) and the department age analysis (ptagedp) over
// stores of 1,000 and 10,000 employees in 20 departments, on SQLite and, when
// QEVRA_TEST_PG names a server, on PostgreSQL. Each iteration builds the work
// table of one run; time per employee (items_per_second) should stay flat
// between the two sizes, and the reads ("selects") stay the same: one.
// Measured (debug build): about 55 us per employee for psales and 95 us for
// ptagedp, on SQLite and PostgreSQL alike, at both sizes.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "personnel/personnelreports.h"
#include "runtime/msgbox.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::personnel::reports;

namespace {

struct Store : bench::BenchStore {
    // Employee numbers start at 0, hence the last one is employees - 1. It goes in through {N}:
    // the series text carries the mark into the finished statement, and run() replaces it there,
    // on its own copy of the text.
    Store(Backend backend, int employees) : BenchStore(backend, {"SALES", "DEPT", "JOBGRADE"})
    {
        if (!db)
            return;
        const QString n = QString::number(employees - 1);
        auto run = [&](QString sql) { db->exec(sql.replace(QStringLiteral("{N}"), n)); };
        const QString series = bench::seriesSql(backend, QStringLiteral("{N}"));
        const QString no = bench::codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5);
        // Spreads the employees evenly over D00 to D19. The code has to come out as the DEPT rows
        // below spell it, two digits with a leading zero, or the names are not found.
        const QString dept = bench::codeSql(backend, QStringLiteral("D"), QStringLiteral("(i % 20)"), 2);
        const bool pg = backend == Backend::Postgres;
        // Birth dates one day apart from 1960-01-01, as YYYYMMDD text on both back ends. With
        // 10,000 employees the last is 1987-05-18, so on the fixed day in settings() the ages lie
        // between 37 and 64; with 1,000 they lie between 61 and 64.
        const QString birth = pg ? QStringLiteral("to_char(DATE '1960-01-01' + (i % 14000), 'YYYYMMDD')") : QStringLiteral("strftime('%Y%m%d', '1960-01-01', '+' || (i % 14000) || ' days')");
        // Start dates repeat after 8,000 days and end at 2021-11-25, which is 2 to 24 full years
        // before the day in settings().
        const QString start = pg ? QStringLiteral("to_char(DATE '2000-01-01' + (i % 8000), 'YYYYMMDD')") : QStringLiteral("strftime('%Y%m%d', '2000-01-01', '+' || (i % 8000) || ' days')");
        run(QStringLiteral("INSERT INTO \"SALES\" (salesno, salesname, deptno, jobno, birthdate, startdate, tyear, sex) "
                           "SELECT %1, 'N', %2, 'J1', %3, %4, i % 30, 1 + i % 2 FROM %5")
                .arg(no, dept, birth, start, series));
        for (int d = 0; d < 20; ++d)
            db->insertRow(u"DEPT", {{QStringLiteral("deptno"), QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'))},
                                    {QStringLiteral("deptname"), QStringLiteral("部門%1").arg(d)}});
        db->insertRow(u"JOBGRADE", {{QStringLiteral("jobno"), QStringLiteral("J1")}, {QStringLiteral("jobgrade"), QStringLiteral("專員")}});
        // Run last, when the tables are full, so that PostgreSQL plans with their real sizes.
        if (pg)
            run(QStringLiteral("ANALYZE"));
    }
};

// A fixed day instead of the current date: ages and years of service, and with them the rows of a
// report, stay the same whenever the benchmark is run.
ReportSettings settings()
{
    ReportSettings s;
    s.recomputeSeniority = true;
    s.today = QDate(2024, 6, 30);
    return s;
}

// Args: back end (0 SQLite, 1 PostgreSQL), employees.
void BM_EmployeeList(benchmark::State &state)
{
    // Keeps a message box from waiting for a click in an unattended run.
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    EmployeeListInput in;
    // Only the upper ends are set. Z sorts after the E, D and J codes of the store, so the three
    // ranges take in all its employees.
    in.salesTo = in.deptTo = in.jobTo = QStringLiteral("ZZZZZZZZZZ");
    in.order = 5;
    // The start dates give 2 to 24 full years, inside these limits. The stored tyear runs from 0
    // to 29, so a list going by that column would lose the employees with 0.
    in.yearsFrom = 1;
    in.yearsTo = 30;
    int rows = 0;
    qint64 selects = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const PersonnelReport r = employeeList(*store->db, in, settings());
        if (!r.error.isEmpty()) {
            state.SkipWithError(r.error.toStdString().c_str());
            return;
        }
        rows = r.table.rowCount();
        selects = store->db->statements().select;
    }
    state.counters["rows"] = rows;
    state.counters["selects"] = double(selects);
    // Counts employees, not report rows: range(1) is the store's size, range(0) the back end.
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void BM_DepartmentAges(benchmark::State &state)
{
    ScopedScriptedMessages boxes;
    const auto store = bench::openStoreFor<Store>(state);
    if (!store)
        return;
    AgeBandsInput in;
    in.salesTo = in.deptTo = in.jobTo = QStringLiteral("ZZZZZZZZZZ");
    in.start = 20;
    in.width = 5;
    int rows = 0, banded = 0;
    qint64 selects = 0;
    for (auto _ : state) {
        store->db->resetStatements();
        const PersonnelReport r = departmentAges(*store->db, in, settings());
        // A message ends the run as well as an error, since a report that answers with a message
        // may not have done the work being timed.
        if (!r.error.isEmpty() || !r.message.isEmpty()) {
            state.SkipWithError((r.error + r.message).toStdString().c_str());
            return;
        }
        rows = r.table.rowCount();
        // Read from the report's own total, so a change in how many employees land in an age band
        // shows up beside the times. A missing value reads as 0.
        banded = r.values.value(QStringLiteral("nTpeo")).toInt();
        selects = store->db->statements().select;
    }
    state.counters["departments"] = rows;
    state.counters["banded"] = banded;
    state.counters["selects"] = double(selects);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

} // namespace

// Three rounds are enough, as one round already handles the whole store. The sizes and back ends
// come from the shared helper, so both reports are measured on the same ones.
BENCHMARK(BM_EmployeeList)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DepartmentAges)->Apply(bench::storeSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
