// qevra-report: renders a report layout over a table file, a CSV file or
// generated sample employees to a PDF, so that layouts can be checked
// without the program.
//   qevra-report LAYOUT (--table FILE.dbf | --csv FILE | --sample N) -o OUT.pdf [--var NAME=VALUE]...
// LAYOUT is a layout file, or a layout name looked up in the rpt folder of --home.
#include "output/layout.h"
#include "output/renderer.h"
#include "output/rows.h"
#include "output/samples.h"
#include "runtime/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: qevra-report LAYOUT (--table FILE.dbf | --csv FILE | --sample N) -o OUT.pdf "
                         "[--home DIR] [--var NAME=VALUE]...\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    QString layoutArg, csv, table, out, home;
    int sample = -1;
    QVariantHash vars = qevra::output::sampleVariables();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto next = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == u"--csv") csv = next();
        else if (a == u"--table") table = next();
        else if (a == u"--sample") sample = next().toInt();
        else if (a == u"-o") out = next();
        else if (a == u"--home") home = next();
        else if (a == u"--var") {
            const QString kv = next();
            const qsizetype eq = kv.indexOf(u'=');
            if (eq <= 0)
                return usage();
            vars.insert(kv.left(eq), kv.mid(eq + 1));
        } else if (a.startsWith(u'-')) return usage();
        else layoutArg = a;
    }
    if (layoutArg.isEmpty() || out.isEmpty() || int(!csv.isEmpty()) + int(!table.isEmpty()) + int(sample >= 0) != 1)
        return usage();

    QString error;
    std::optional<qevra::output::Layout> layout;
    QStringList searchPath;
    if (!home.isEmpty())
        searchPath << qevra::Installation(home).home();
    if (QFileInfo(layoutArg).isFile()) {
        layout = qevra::output::readLayoutFile(layoutArg, &error);
        searchPath << QFileInfo(layoutArg).absolutePath();
    } else if (layoutArg == u"qsample" && home.isEmpty()) {
        layout = qevra::output::parseLayout(qevra::output::sampleLayoutJson(), &error);
    } else {
        layout = qevra::output::loadLayout(layoutArg, searchPath, &error);
    }
    if (!layout) {
        std::fprintf(stderr, "qevra-report: %s\n", qPrintable(error));
        return 1;
    }

    qevra::output::RowList rows;
    if (!csv.isEmpty() || !table.isEmpty()) {
        const bool read = csv.isEmpty() ? qevra::output::readTableFile(table, &rows, &error)
                                        : qevra::output::readCsv(csv, &rows, &error);
        if (!read) {
            std::fprintf(stderr, "qevra-report: %s\n", qPrintable(error));
            return 1;
        }
    } else {
        rows = qevra::output::sampleEmployees(sample);
    }

    qevra::output::RenderEnv env;
    env.variables = &vars;
    for (const QString &f : searchPath)
        env.imageFolders << QDir(f).filePath(QStringLiteral("jpg")) << f;
    // First pass counts the pages for "page n of N", the second prints them.
    vars.insert(QStringLiteral("nTotpage"), 0);
    const int pages = qevra::output::layoutReport(*layout, rows, env).pageCount();
    vars.insert(QStringLiteral("nTotpage"), pages);
    const qevra::output::DisplayList list = qevra::output::layoutReport(*layout, rows, env);
    for (const QString &e : list.errors)
        std::fprintf(stderr, "qevra-report: expression: %s\n", qPrintable(e));
    if (qevra::output::writePdf(list, out, 0, 0, {}, &error) < 0) {
        std::fprintf(stderr, "qevra-report: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s: %d page(s), %d row(s)\n", qPrintable(out), list.pageCount(), rows.rowCount());
    return list.errors.isEmpty() ? 0 : 3;
}
