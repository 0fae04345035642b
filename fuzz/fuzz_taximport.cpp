// The tax table import: a .csv or .xls file of any bytes gives bands that
// every one fits the tax table's fields, or a refusal with a reason.
//
// Input: one byte choosing the kind (even .csv, odd .xls), then the file.
#include "tax/taxrules.h"
#include "fuzzsupport.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qevra::fuzz::useBuiltXlsReader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::Store *store = new fuzz::Store({QStringLiteral("TAX")}, {});
    if (size < 1)
        return 0;
    const bool xls = data[0] & 1;
    const QString path = QDir(store->dir()).filePath(xls ? QStringLiteral("in.XLS") : QStringLiteral("in.CSV"));
    if (!fuzz::writeInput(path, reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)))
        return 0;
    const tax::TaxImportFile in = tax::readTaxImport(path, xls ? tax::TaxImportKind::Xls : tax::TaxImportKind::Csv);
    if (!in.ok())
        return 0;
    // Taken rows store as they are: every value fits its field.
    const QStringList &fields = tax::bandFields();
    for (const auto &band : in.rows) {
        QVariantMap row;
        for (int c = 0; c < tax::kBandFields; ++c)
            row.insert(fields.at(c), QVariant::fromValue(band[size_t(c)]));
        if (store->db().insertRow(u"TAX", row) <= 0)
            __builtin_trap();
    }
    if (!in.rows.isEmpty())
        store->reset();
    return 0;
}
