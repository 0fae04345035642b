/*
 * Prints one talent record or one appraisal by turning the current row of the caller's record
 * cursor into a hash of named values for a fixed layout. registerPrintWindows ties both window
 * names to RecordPrintWindow, whose builder calls plan() for the data. plan() finds the record
 * cursor in the session, looks up the names that the record holds only as numbers, and hands
 * everything to talentPrintValues or appraisalPrintValues. Those two only read their cursors, so
 * the record cursor must already stand on the right row when plan() runs.
 */
#include "talent/printwindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"

#include <QLineEdit>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope. Running
// it more than once does no harm, so the registration and the window constructor can both call it.
static void initTalentPrintResources() { Q_INIT_RESOURCE(talent); }

namespace qevra::talent {

namespace {

// Codes count from 1 while the list counts from 0, hence n - 1: with {男, 女} code 2 gives 女. A code
// outside the list, such as 0 or 3 here, gives an empty text instead of reading past the end.
QString word(const QVariant &code, std::initializer_list<const char16_t *> words)
{
    const long long n = Decimal::fromVariant(code).toLongLong();
    return n >= 1 && n <= (long long)words.size() ? QString::fromUtf16(words.begin()[n - 1]) : QString();
}

// A null flag converts to false and so gives `no`, which is empty unless the caller passes a word
// for it.
QString flag(const QVariant &v, const char16_t *yes, const char16_t *no = u"")
{
    return QString::fromUtf16(v.toBool() ? yes : no);
}

// Keeps numeric layout values numeric: a null value, also one standing for a column the cursor
// does not have, becomes a Decimal zero.
QVariant zeroOr(const QVariant &v) { return v.isNull() ? QVariant::fromValue(Decimal(0)) : v; }

// The caller's current row as a one-row list (every column).
std::shared_ptr<output::RowList> oneRow(const db::Cursor &c)
{
    // Names and values are filled in the same pass, so a position in one list belongs to the same
    // position in the other.
    QStringList fields;
    QVariantList values;
    for (const db::Column &col : c.columns()) {
        fields << col.name;
        values << c.value(col.name);
    }
    auto rows = std::make_shared<output::RowList>(fields);
    rows->append(values);
    return rows;
}

} // namespace

// Several coded fields go in twice, as the stored code and as its word, so the layout can use
// either: sex 1 gives nSex 1 and cSex 男. The keys are the names the layout asks for, so renaming
// one here needs the same change there.
QVariantHash talentPrintValues(const db::Cursor &t, const QString &deptName)
{
    QVariantHash v;
    const auto copy = [&](const char *name, const char16_t *field) { v.insert(QString::fromLatin1(name), t.value(field)); };
    copy("lcTradeno", u"tradeno");
    copy("cSalesname", u"salesname");
    copy("dDatadate", u"datadate");
    copy("dintervdate", u"intervdate");
    copy("dBirth", u"birthdate");
    copy("cIdno", u"idno");
    copy("nSex", u"sex");
    v.insert(QStringLiteral("cSex"), word(t.value(u"sex"), {u"男", u"女"}));
    copy("lMarried", u"marr");
    v.insert(QStringLiteral("cMarried"), flag(t.value(u"marr"), u"己婚", u"未婚"));
    copy("cEdu", u"edu");
    copy("cSchool", u"schoolname");
    copy("cSpec1", u"spec1");
    copy("cSpec2", u"spec2");
    copy("cSpec3", u"spec3");
    copy("cAdd1", u"add1");
    copy("cAdd2", u"add2");
    copy("cEmail", u"email");
    copy("cTel", u"tel");
    copy("cFax", u"fax");
    copy("cMobtel", u"mobtel");
    copy("cBbcall", u"bbcall");
    copy("cAttention", u"attention");
    copy("cRelation", u"relatn");
    copy("cTel_att", u"tel_att");
    copy("cDeptno", u"deptno");
    copy("cPosition", u"posin");
    // trimmed() makes a name of nothing but spaces count as missing too.
    v.insert(QStringLiteral("cDeptname"), deptName.trimmed().isEmpty() ? QString(20, u' ') : deptName);
    copy("nTall", u"tallh");
    copy("nWeight", u"wegt");
    copy("nBlood", u"bloodtype");
    v.insert(QStringLiteral("cBlood"), word(t.value(u"bloodtype"), {u"A型", u"B型", u"O型", u"AB型"}));
    copy("cBorn", u"bornl");
    copy("cCur1", u"cur1");
    copy("cCur2", u"cur2");
    copy("cPass1", u"paspotno1");
    copy("cPass2", u"paspotno2");
    copy("cR1", u"r1");
    copy("cR2", u"r2");
    copy("nAtype", u"atype");
    v.insert(QStringLiteral("cAtype"), word(t.value(u"atype"), {u"役畢", u"未役", u"免役"}));
    copy("dAdate", u"adate");
    copy("cAkind", u"akind");
    copy("lDrvidb", u"drvidbic");
    // No second word is passed, so an unset flag gives an empty text here, unlike the marriage
    // flag above.
    v.insert(QStringLiteral("cDrvidb"), flag(t.value(u"drvidbic"), u"機車"));
    copy("lDrvidc", u"drvidcar");
    v.insert(QStringLiteral("cDrvidc"), flag(t.value(u"drvidcar"), u"汽車"));
    copy("cOtherdrvid", u"otherdrvid");
    const struct {
        const char *l, *c;
        const char16_t *field, *text;
    } languages[] = {{"lLangche", "cLangche", u"langche", u"國語"},
                     {"lLangtai", "cLangtai", u"langtai", u"台語"},
                     {"lLanghawa", "cLanghawa", u"langhawa", u"客語"},
                     {"lLangeng", "cLangeng", u"langeng", u"英語"},
                     {"lLangjap", "cLangjap", u"langjap", u"日語"}};
    // Each table row yields two values: a set langeng gives the stored flag as lLangeng and 英語 as
    // cLangeng, an unset one leaves cLangeng empty.
    for (const auto &l : languages) {
        v.insert(QString::fromLatin1(l.l), t.value(l.field));
        v.insert(QString::fromLatin1(l.c), flag(t.value(l.field), l.text));
    }
    copy("cLangoth", u"langoth");
    copy("cHobby1", u"hobby1");
    copy("cHobby2", u"hobby2");
    copy("cHobby3", u"hobby3");
    copy("nHpay", u"hpay");
    copy("nHpaytype", u"hpaytype");
    v.insert(QStringLiteral("cHpaytype"), word(t.value(u"hpaytype"), {u"依公司標準", u"月薪", u"年薪"}));
    copy("nLowpay", u"lowpay");
    copy("nLpaytype", u"lpaytype");
    v.insert(QStringLiteral("cLpaytype"), word(t.value(u"lpaytype"), {u"依公司標準", u"月薪", u"年薪"}));
    copy("dWorkdate", u"workdate");
    copy("cWkdur", u"wkdur");
    copy("cOask1", u"oask1");
    copy("cOask2", u"oask2");
    copy("cOask3", u"oask3");
    copy("nUsetype", u"usetype");
    v.insert(QStringLiteral("cUsetype"), word(t.value(u"usetype"), {u"錄用", u"備用", u"不用"}));
    copy("dUsedate", u"usedate");
    copy("cRemark", u"remark");
    return v;
}

// The header values have fixed names, while the five pages become numbered names built from page
// prefix, value suffix and row: Nf2 is the fscore of the second row of the first page. Pages with
// fewer than six rows are filled up with zeros and empty texts, so the names for rows 1 to 6 exist
// for all five pages.
QVariantHash appraisalPrintValues(const db::Cursor &a, const QString &salesName,
                                  const QList<const db::Cursor *> &pages, const QHash<QString, QString> &itemNames)
{
    QVariantHash v;
    const auto copy = [&](const char *name, const char16_t *field) { v.insert(QString::fromLatin1(name), a.value(field)); };
    copy("lcTradeno", u"tradeno");
    copy("lcYear", u"yearno");
    copy("lcFman", u"fman");
    copy("lcSman", u"sman");
    copy("ldDate", u"datadate");
    copy("ldFdate", u"fdate");
    copy("ldSdate", u"sdate");
    copy("lnNtotf", u"nchktotf");
    copy("lnNtots", u"nchktots");
    copy("lnNtota", u"nchktota");
    copy("lnNtotamo", u"ntotamo");
    copy("lnNurate", u"nurate");
    copy("lnNdrate", u"ndrate");
    copy("lnNscore", u"nscore");
    copy("lnWtotf", u"wchktotf");
    copy("lnWtots", u"wchktots");
    copy("lnWtota", u"wchktota");
    copy("lnWtotamo", u"wtotamo");
    copy("lnWurate", u"wurate");
    copy("lnWdrate", u"wdrate");
    copy("lnWscore", u"wscore");
    copy("lnSadd", u"saddscore");
    copy("lnSmis", u"smisscore");
    copy("lnStotamo", u"stotamo");
    copy("lnSurate", u"surate");
    copy("lnSdrate", u"sdrate");
    copy("lnSscore", u"sscore");
    copy("lnAadd", u"aaddscore");
    copy("lnAmis", u"amisscore");
    copy("lnAtotamo", u"atotamo");
    copy("lnAurate", u"aurate");
    copy("lnAdrate", u"adrate");
    copy("lnAscore", u"ascore");
    copy("lnScore", u"chkscore");
    copy("lcGrade", u"chkgrade");
    copy("lcSalesno", u"salesno");
    v.insert(QStringLiteral("lcSalesname"), salesName);

    // Per page: the value prefixes, the columns they take (nullptr: the item
    // name), and whether the column is a number.
    struct Set {
        const char *suffix;
        // Null only for the item name, which comes from itemNames and not straight from a column.
        const char16_t *field;
        // Numbers become zero both for a null and in a filler row. Other columns pass a null on as
        // it is and get an empty text only in filler rows.
        bool number;
    };
    const QList<Set> rated{{"r", u"line_no", true},
                           {"t", u"chktext", false},
                           {"f", u"fscore", true},
                           {"s", u"sscore", true},
                           {"a", u"ascore", true}};
    const QList<Set> counted{{"r", u"line_no", true},      {"mp", u"mp", false},
                             {"itemno", u"chkitemno", false}, {"itemname", nullptr, false},
                             {"bscore", u"bscore", true},   {"qty", u"bqty", true},
                             {"unit", u"bunit", false},     {"tscore", u"totscore", true},
                             {"rem", u"rem", false}};
    const QList<Set> overall{{"r", u"line_no", true}, {"t", u"chktext", false}};
    // The position in this table is the page's index in `pages`, so the order here and the order
    // in which plan() collects the cursors must stay the same.
    const struct {
        char prefix;
        const QList<Set> *sets;
    } layout[] = {{'N', &rated}, {'W', &rated}, {'S', &counted}, {'A', &counted}, {'R', &overall}};
    for (int p = 0; p < 5; ++p) {
        // value() gives a null pointer for an index past the end of the list, so a short list and
        // a null entry both count as zero rows.
        const db::Cursor *c = pages.value(p);
        const int rows = c ? c->rowCount() : 0;
        // A page of two rows still gives six sets, the last four of them fillers; a page of eight
        // rows gives eight.
        for (int r = 0; r < std::max(rows, 6); ++r) {
            for (const Set &s : *layout[p].sets) {
                // The row number in the name starts at 1: prefix S, suffix qty and r = 0 give
                // Sqty1.
                const QString name = QChar(QLatin1Char(layout[p].prefix)) + QString::fromLatin1(s.suffix) +
                                     QString::number(r + 1);
                QVariant value;
                if (r < rows) {
                    // The row is read by position through rowIndex(), so the page's cursor is not
                    // moved and keeps its current row.
                    const auto &row = c->rows()[size_t(c->rowIndex(r))].values;
                    const auto at = [&](QStringView f) {
                        // A column the page does not have reads as a null value, which the number
                        // columns then turn into zero.
                        const int i = c->columnIndex(f);
                        return i < 0 ? QVariant() : row.value(i);
                    };
                    // An item number that itemNames does not hold gives an empty name. The number
                    // is trimmed here and where plan() fills the hash; if only one side did so,
                    // padded numbers would not match.
                    value = s.field ? at(s.field) : QVariant(itemNames.value(at(u"chkitemno").toString().trimmed()));
                    if (s.number)
                        value = zeroOr(value);
                } else {
                    value = s.number ? QVariant::fromValue(Decimal(0)) : QVariant(QString());
                }
                v.insert(name, value);
            }
        }
    }
    return v;
}

std::function<output::ReportDriver *()> &recordPrintDriver()
{
    // Set up on the first call and kept until the program ends. As a reference is returned, a
    // caller can assign another factory; this affects windows constructed afterwards, since the
    // constructor below asks for its driver once.
    static std::function<output::ReportDriver *()> driver = output::ownDriver();
    return driver;
}

RecordPrintWindow::RecordPrintWindow(Kind kind, ui::StdForms *caller, const QString &key, QWidget *parent)
    : output::ReportWindow(kind == Kind::Talent ? QStringLiteral("pintview") : QStringLiteral("pchecker"),
                           kind == Kind::Talent ? QStringLiteral("人才列印視窗") : QStringLiteral("員工考核資料列印"),
                           recordPrintDriver()(), parent),
      m_kind(kind)
{
    initTalentPrintResources();
    takeCaller(caller);
    addInputs({output::ReportInput::text(QStringLiteral("key"), kind == Kind::Talent ? QStringLiteral("人才編號:")
                                                                                   : QStringLiteral("序       號"))
                   .shows(kind == Kind::Talent ? u"INTVIEW" : u"CHECKER", u"tradeno")});
    // The box only shows the number. plan() prints the current row of the record cursor and does
    // not read this text, so typing another number would not change what is printed.
    if (auto *box = qobject_cast<QLineEdit *>(input(QStringLiteral("key")))) {
        box->setText(key.trimmed());
        box->setEnabled(false);
    }
    chooseLayout = [kind](const output::ReportSelection &) {
        return kind == Kind::Talent ? QStringLiteral("rpintview") : QStringLiteral("rpchkerf");
    };
    // plan() runs when the builder is called, so it takes the record as it is then and not as it
    // was when the window opened.
    setBuilder([this](const output::ReportSelection &) { return plan(); });
}

output::ReportPlan RecordPrintWindow::plan() const
{
    const auto none = [] { return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data")); };
    db::DataSession *data = session();
    const bool talent = m_kind == Kind::Talent;
    db::Cursor *c = data ? data->cursor(talent ? u"intview_v" : u"checker_v") : nullptr;
    // The pointer test must come first, as the other two use the cursor. A cursor standing past
    // its last row has no current record to print.
    if (!c || c->rowCount() == 0 || c->eof())
        return none();
    output::ReportRun run;
    run.layout = talent ? QStringLiteral("rpintview") : QStringLiteral("rpchkerf");
    run.rows = oneRow(*c);
    db::Database &dbase = data->database();
    if (talent) {
        // Stays empty when the query fails or finds no row; the print then goes on without a
        // department name.
        QString dept;
        if (auto d = dbase.query(QStringLiteral("SELECT deptname FROM \"DEPT\" WHERE deptno = ?"),
                                 {c->text(u"deptno").trimmed()});
            d && d->rowCount())
            dept = d->text(u"deptname");
        run.values = talentPrintValues(*c, dept);
    } else {
        // Like the department, a name that cannot be found is left empty and does not stop the
        // print.
        QString name;
        if (auto s = dbase.query(QStringLiteral("SELECT salesname FROM \"SALES\" WHERE salesno = ?"),
                                 {c->text(u"salesno").trimmed()});
            s && s->rowCount())
            name = s->text(u"salesname");
        QHash<QString, QString> items;
        if (auto i = dbase.query(QStringLiteral("SELECT chkitemno, chkname FROM \"CHKITEM\""))) {
            // The loop needs no row count: it ends when goTo() refuses the row after the last one.
            for (int r = 0; i->goTo(r); ++r)
                items.insert(i->text(u"chkitemno").trimmed(), i->text(u"chkname"));
        }
        QList<const db::Cursor *> pages;
        // This order matches the prefixes N, W, S, A and R in appraisalPrintValues. A null pointer
        // for a page has to stay in the list, because leaving it out would move the later pages to
        // the wrong prefix.
        for (const char16_t *alias : {u"nchk_v", u"wchk_v", u"schk_v", u"achk_v", u"rchk_v"})
            pages << data->cursor(alias);
        run.values = appraisalPrintValues(*c, name, pages, items);
    }
    // Inserted after the branches, because each of them assigns run.values as a whole and would
    // discard an earlier entry.
    run.values.insert(QStringLiteral("nTotpage"), -1);
    return output::ReportPlan::of({run});
}

void registerPrintWindows()
{
    initTalentPrintResources();
    // Both names open the same class; each opener keeps its own copy of the kind, and the first
    // open argument becomes the number shown.
    for (auto [name, kind] : {std::pair{QStringLiteral("pintview"), RecordPrintWindow::Kind::Talent},
                              std::pair{QStringLiteral("pchecker"), RecordPrintWindow::Kind::Appraisal}})
        ui::WindowRegistry::instance().registerWindow(name, [kind](const ui::OpenRequest &r) -> ui::StdForms * {
            return new RecordPrintWindow(kind, r.callerForm(), r.args.value(0).toString());
        });
}

} // namespace qevra::talent
