/*
 * Builds withholding certificates and turns them into the named values a print layout reads.
 * statementCertificates takes them from an open cursor, one per line, while mergedCertificates
 * reads the database and sums the lines per employee. Both add the employee's personal data
 * through employees and fill, and both return no value on a failed read, as opposed to an empty
 * list when nothing matches. certificateRuns then combines the header and the list into one hash
 * per print run.
 */
#include "tax/certificates.h"

#include "database/cursor.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "tax/gathering.h"

#include <QHash>
#include <map>

namespace qevra::tax {

namespace {

QString q(QStringView t) { return db::Database::quote(t); }
// Employee numbers pass through here before they are compared or used as a key, so column padding
// cannot keep equal numbers apart.
QString code(const QString &s) { return cp950::trimRight(s).trimmed(); }

bool inRange(const QString &no, const QString &from, const QString &to)
{
    // Both ends are inclusive and a blank end is open. From "A010" to blank, "A009" is refused
    // while "A010" and "B001" pass. The order is that of cp950::compare, not QString's own.
    const QString f = code(from), t = code(to);
    return (f.isEmpty() || cp950::compare(no, f) >= 0) && (t.isEmpty() || cp950::compare(no, t) <= 0);
}

struct Employee {
    QString name, idno, add;
    bool amark = false;
};

// The employees of [from, to] in one read.
std::optional<QHash<QString, Employee>> employees(db::Database &db, const QString &from, const QString &to, QString *error)
{
    db::Column mark;
    mark.name = QStringLiteral("addmark");
    mark.type = db::FieldType::Logical;
    auto rows = db.query(QStringLiteral("SELECT s.salesno, s.salesname, s.idno, s.add1, s.addmark FROM %1 s").arg(q(u"SALES")),
                         {}, {mark});
    if (!rows) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    QHash<QString, Employee> out;
    for (rows->first(); !rows->eof(); rows->skip()) {
        const QString no = code(rows->text(u"salesno"));
        // The first row read for a number wins; later rows with the same number are skipped.
        if (out.contains(no) || !inRange(no, from, to))
            continue;
        out.insert(no, {rows->text(u"salesname"), rows->text(u"idno"), rows->text(u"add1"), rows->value(u"addmark").toBool()});
    }
    return out;
}

void fill(Certificate &c, const QHash<QString, Employee> &emps)
{
    // A number without an employee row keeps its blank personal data; the certificate stays in the
    // list with its amounts.
    const auto it = emps.constFind(c.salesno);
    if (it == emps.constEnd())
        return;
    c.salesname = it->name;
    c.idno = it->idno;
    c.add = it->add;
    c.amark = it->amark;
}

QString yearText(const QDate &d, datetext::Mode mode)
{
    if (!d.isValid())
        return {};
    // The era year is filled with zeros to four digits, so year 113 becomes "0113".
    if (mode == datetext::Mode::TaiwanEra)
        return QStringLiteral("%1").arg(datetext::eraYear(d.year()), 4, 10, QLatin1Char('0'));
    return QString::number(d.year());
}

// A null certificate still inserts each name, with blanks and zeros, so a layout for two
// certificates finds all its values when the second place is empty.
void putCertificate(QVariantHash &v, const QString &suffix, const Certificate *c)
{
    auto num = [](const Decimal &d) { return QVariant::fromValue(d); };
    v.insert(QStringLiteral("lcSalesno") + suffix, c ? c->salesno : QString());
    v.insert(QStringLiteral("lcSalesname") + suffix, c ? c->salesname : QString());
    v.insert(QStringLiteral("lcIdno") + suffix, c ? c->idno : QString());
    v.insert(QStringLiteral("lcAdd") + suffix, c ? c->add : QString());
    v.insert(QStringLiteral("lcAmark") + suffix, c ? c->amark : false);
    v.insert(QStringLiteral("lcTaxidno") + suffix, c ? c->taxidno : QString());
    v.insert(QStringLiteral("lnAmounta") + suffix, num(c ? c->amounta : Decimal(0)));
    v.insert(QStringLiteral("lnTax") + suffix, num(c ? c->tax : Decimal(0)));
    v.insert(QStringLiteral("lnTrate") + suffix, num(c ? c->trate : Decimal(0)));
    v.insert(QStringLiteral("lnTamount") + suffix, num(c ? c->tamount : Decimal(0)));
    v.insert(QStringLiteral("lnRetlabor") + suffix, num(c ? c->retlabor : Decimal(0)));
}

} // namespace

const QList<CertificateForm> &certificateForms()
{
    // perRun has to agree with the layout: with 2 certificateRuns adds the suffixes 1 and 2 to the
    // value names, with 1 it adds none.
    static const QList<CertificateForm> f{
        {QStringLiteral("A4不套表第一聯"), QStringLiteral("rptaxlt11"), 2},
        {QStringLiteral("A4不套表第二聯"), QStringLiteral("rptaxlt21"), 2},
        {QStringLiteral("A5不套表第二聯"), QStringLiteral("rptaxlt31"), 1},
        {QStringLiteral("套表(版面長1397mm*寬2100mm)"), QStringLiteral("rptaxlt"), 1},
    };
    return f;
}

std::optional<QList<Certificate>> statementCertificates(db::Database &db, db::Cursor &lines, const QString &from,
                                                        const QString &to, QString *error)
{
    // Read before the cursor is touched, so a failure returns with the caller's row unchanged.
    auto emps = employees(db, from, to, error);
    if (!emps)
        return std::nullopt;
    QList<Certificate> out;
    // The loop moves the caller's own cursor, so its position is kept here and restored at the
    // end.
    const int keep = lines.position();
    for (lines.first(); !lines.eof(); lines.skip()) {
        Certificate c;
        c.salesno = code(lines.text(u"salesno"));
        // Lines are not merged here: an employee on two lines gets two certificates.
        if (c.salesno.isEmpty() || !inRange(c.salesno, from, to))
            continue;
        c.taxidno = lines.text(u"taxidno");
        c.amounta = Decimal::fromVariant(lines.value(u"amounta"));
        c.tax = Decimal::fromVariant(lines.value(u"tax"));
        c.trate = Decimal::fromVariant(lines.value(u"trate"));
        c.tamount = Decimal::fromVariant(lines.value(u"tamount"));
        c.retlabor = Decimal::fromVariant(lines.value(u"retlabor"));
        fill(c, *emps);
        out << c;
    }
    lines.goTo(keep);
    return out;
}

std::optional<QList<Certificate>> mergedCertificates(db::Database &db, const QString &year, const QString &fmt,
                                                     const QString &from, const QString &to,
                                                     CertificateHeader *header, QString *error)
{
    // Trailing blanks are cut because the statement compares with rtrim on the column side.
    QVariantList params{cp950::trimRight(year), cp950::trimRight(fmt)};
    auto numeric = [](const char *n) {
        db::Column c;
        c.name = QString::fromLatin1(n);
        c.type = db::FieldType::Numeric;
        c.width = 9;
        return c;
    };
    db::Column d1, d2, d3;
    for (auto [c, n] : {std::pair{&d1, "tradedate"}, {&d2, "bdate"}, {&d3, "edate"}}) {
        c->name = QString::fromLatin1(n);
        c->type = db::FieldType::Date;
    }
    auto rows = db.query(QStringLiteral("SELECT i.salesno, i.amounta, i.tax, i.tamount, i.retlabor, i.taxidno, h.tradeno, h.tradedate, "
                                        "h.gov, h.bossname, h.bdate, h.edate FROM %1 i JOIN %2 h ON h.tradeno = i.tradeno "
                                        "WHERE rtrim(h.tyear) = ? AND rtrim(h.fmt) = ? ORDER BY h.tradeno, i.salesno")
                             .arg(q(u"TAXITEM"), q(u"TAXLT")),
                         params, {numeric("amounta"), numeric("tax"), numeric("tamount"), numeric("retlabor"), d1, d2, d3});
    if (!rows) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    struct Merged {
        Certificate c;
        QString tradeno, gov, bossname;
        QDate tradedate, bdate, edate;
    };
    // The map sorts by the same comparison as the range check, which gives the result its employee
    // order.
    std::map<QString, Merged, bool (*)(const QString &, const QString &)> merged(
        [](const QString &a, const QString &b) { return cp950::compare(a, b) < 0; });
    for (rows->first(); !rows->eof(); rows->skip()) {
        const QString no = code(rows->text(u"salesno"));
        if (no.isEmpty() || !inRange(no, from, to))
            continue;
        auto [it, fresh] = merged.try_emplace(no);
        Merged &m = it->second;
        // Texts and dates come from the employee's first row only. The rows are sorted by
        // statement number, so that is the row of the lowest one.
        if (fresh) {
            m.c.salesno = no;
            m.c.taxidno = rows->text(u"taxidno");
            m.tradeno = rows->text(u"tradeno");
            m.gov = rows->text(u"gov");
            m.bossname = rows->text(u"bossname");
            m.tradedate = rows->value(u"tradedate").toDate();
            m.bdate = rows->value(u"bdate").toDate();
            m.edate = rows->value(u"edate").toDate();
        }
        // Amounts add up over all rows of the employee: lines of 1000 and 2000 with tax 50 and 100
        // give 3000 and 150.
        m.c.amounta += Decimal::fromVariant(rows->value(u"amounta"));
        m.c.tax += Decimal::fromVariant(rows->value(u"tax"));
        m.c.tamount += Decimal::fromVariant(rows->value(u"tamount"));
        m.c.retlabor += Decimal::fromVariant(rows->value(u"retlabor"));
    }
    QList<Certificate> out;
    // No match is an empty list, not a failure. The employees are then not read and the header
    // stays as the caller passed it.
    if (merged.empty())
        return out;
    auto emps = employees(db, from, to, error);
    if (!emps)
        return std::nullopt;
    for (auto &[no, m] : merged) {
        // Rates of single lines cannot be added, so the rate is worked out once the sums are
        // complete.
        m.c.trate = withholdingRate(m.c.amounta, m.c.tax);
        fill(m.c, *emps);
        out << m.c;
    }
    // The header is optional. companyNo is not set here and keeps the caller's value.
    if (header) {
        const Merged &first = merged.begin()->second;
        header->tradeno = first.tradeno;
        header->tradedate = first.tradedate;
        header->gov = first.gov;
        header->bossname = first.bossname;
        header->bdate = first.bdate;
        header->edate = first.edate;
        header->fmt = fmt;
        header->tyear = year;
        header->monthsFixed = true;
    }
    return out;
}

QList<QVariantHash> certificateRuns(const CertificateHeader &h, const QList<Certificate> &certificates, int perRun,
                                    datetext::Mode mode)
{
    QVariantHash common;
    common.insert(QStringLiteral("cId"), h.companyNo);
    common.insert(QStringLiteral("lcTradeno"), h.tradeno);
    common.insert(QStringLiteral("ldTradedate"), h.tradedate);
    common.insert(QStringLiteral("lcGov"), h.gov);
    common.insert(QStringLiteral("lcFmt"), h.fmt);
    common.insert(QStringLiteral("lcBossname"), h.bossname);
    common.insert(QStringLiteral("ldBdate"), h.bdate);
    common.insert(QStringLiteral("lcByear"), yearText(h.bdate, mode));
    // A merged run prints the whole year, so its months are fixed; otherwise a start date in March
    // gives "03" and an invalid date gives blank.
    common.insert(QStringLiteral("lcBmonth"), h.monthsFixed ? QStringLiteral("01") : (h.bdate.isValid() ? h.bdate.toString(QStringLiteral("MM")) : QString()));
    common.insert(QStringLiteral("ldEdate"), h.edate);
    common.insert(QStringLiteral("lcEyear"), yearText(h.edate, mode));
    common.insert(QStringLiteral("lcEmonth"), h.monthsFixed ? QStringLiteral("12") : (h.edate.isValid() ? h.edate.toString(QStringLiteral("MM")) : QString()));
    common.insert(QStringLiteral("lcTyear"), h.tyear);
    QList<QVariantHash> runs;
    // Any perRun other than 2 counts as 1. With 2, three certificates make two runs: the first
    // holds numbers one and two, the second holds number three and a blank place.
    const int step = perRun == 2 ? 2 : 1;
    for (qsizetype i = 0; i < certificates.size(); i += step) {
        // Each run starts from its own copy of the header values, so certificate values do not
        // carry over from one run to the next.
        QVariantHash v = common;
        if (step == 2) {
            putCertificate(v, QStringLiteral("1"), &certificates[i]);
            putCertificate(v, QStringLiteral("2"), i + 1 < certificates.size() ? &certificates[i + 1] : nullptr);
        } else {
            putCertificate(v, QString(), &certificates[i]);
        }
        runs << v;
    }
    return runs;
}

} // namespace qevra::tax
