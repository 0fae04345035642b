/*
 * Builds the input windows of the allowance document and turns what was typed into one packed
 * string. One class serves four kinds: the constructor makes the boxes its kind needs,
 * initWindowSet puts in defaults, partly from the database, and answer() packs the boxes. Boxes a
 * kind does not have stay null, so these three methods must agree on which kind owns which box.
 * The registration at the end ties each window name to a kind and passes on the caller's data
 * session, which the defaults are read through.
 */
#include "payroll/wkpdialogs.h"

#include "database/database.h"
#include "database/session.h"
#include "payroll/allowances.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/plaindialog.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }

// Makes a code box whose lookup is described by four texts: the selection window to open, then its
// table, key column and order. The window name has to be a registered one; seekwkpy, used for
// copying, is registered by registerAllowanceDialogs.
ui::FGetKey *codeBox(QWidget *parent, const char *name, const QString &caption, const char *form, const char *table,
                     const char *key, const char *order)
{
    auto *b = new ui::FGetKey(parent);
    b->setObjectName(QLatin1String(name));
    b->setCaption(caption);
    b->props().pshowform = QString::fromLatin1(form);
    b->props().pshowselect = QString::fromLatin1(table);
    b->props().pshowkey = QString::fromLatin1(key);
    b->props().pshoworder = QString::fromLatin1(order);
    return b;
}
} // namespace

// Fills `range` in pairs, "from" at the even index and "to" at the odd one: 0-1 employees, 2-3 job
// grades, 4-5 departments. Without `departments` the last two entries are not touched, so they
// hold whatever the caller put there.
ui::OpKey *salaryRanges(QWidget *parent, QFormLayout *form, QLineEdit *(&range)[6], bool departments)
{
    const char *const names[] = {"pchoice_w1_from", "pchoice_w1_to", "pchoice_w2_from",
                                 "pchoice_w2_to",   "pchoice_w3_from", "pchoice_w3_to"};
    const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"SALES", u"salesno"}, {u"JOBGRADE", u"jobno"}, {u"DEPT", u"deptno"}};
    // i / 2 gives both ends of a range the same field: i = 3, the upper job grade, takes
    // fields[1], the jobno of JOBGRADE.
    for (int i = 0; i < (departments ? 6 : 4); ++i) {
        range[i] = ui::namedLine(parent, QLatin1String(names[i]));
        ui::setShownField(range[i], fields[i / 2].first, fields[i / 2].second);
    }
    form->addRow(QStringLiteral("員工代號 從"), ui::rangePair(parent, range[0], range[1]));
    form->addRow(QStringLiteral("職等代號 從"), ui::rangePair(parent, range[2], range[3]));
    if (departments)
        form->addRow(QStringLiteral("部門代號 從"), ui::rangePair(parent, range[4], range[5]));
    auto *key = new ui::OpKey(parent);
    key->setObjectName(QStringLiteral("opkey1"));
    key->setCaptions({QStringLiteral("月薪"), QStringLiteral("日薪"), QStringLiteral("時薪"), QStringLiteral("計件"),
                      QStringLiteral("全部")});
    // Starts on the first caption, 月薪. SumFill takes 1 to 4 as one salary type and adds no
    // condition for 5, so the order of the captions matters.
    key->setValue(1);
    form->addRow(QStringLiteral("計薪方式"), key);
    return key;
}

AllowanceDialog::AllowanceDialog(Kind kind, QWidget *parent)
    : StdForms(kind == Kind::Employees   ? QStringLiteral("getallwkp")
               : kind == Kind::Birthdays ? QStringLiteral("getallbir")
               : kind == Kind::Format    ? QStringLiteral("getwkpp")
                                         : QStringLiteral("copywkp"),
               parent),
      m_kind(kind)
{
    setWindowTitle(kind == Kind::Employees   ? QStringLiteral("帶入津貼/扣項資料輸入視窗")
                   : kind == Kind::Birthdays ? QStringLiteral("生日代入資料輸入視窗")
                   : kind == Kind::Format    ? QStringLiteral("津貼/扣項自定計算範圍輸入視窗")
                                             : QStringLiteral("複製[津貼/扣項]資料視窗"));
    // The blank stands for "no answer" until OK supplies one; initWindowSet sets it again after
    // the base class has run.
    pkeyvalue = QStringLiteral(" ");
    auto *lay = ui::plainDialog(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    auto line = [this](const char *name) { return ui::namedLine(this, QLatin1String(name)); };
    // A copy needs only the number of the source document. The other boxes stay null, which is why
    // answer() tests getkey1 and combo1 before it reads them.
    if (kind == Kind::Copy) {
        fgetkey1 = codeBox(this, "fgetkey1", QStringLiteral("序        號:"), "seekwkpy", "WKPAY", "tradeno", "wkpayn");
        form->addRow(fgetkey1);
    } else {
        // Format asks for departments as a range. Employees gets four range boxes and a single
        // department box instead, so its range[4] and range[5] stay null.
        if (kind == Kind::Employees || kind == Kind::Format)
            opkey1 = salaryRanges(this, form, range, kind == Kind::Format);
        if (kind == Kind::Employees) {
            fgetkey2 = codeBox(this, "fgetkey2", QStringLiteral("部        門"), "seekdept", "DEPT", "deptno", "deptn");
            form->addRow(fgetkey2);
            form->addRow(QString(), new ui::SLabel(QStringLiteral("(空白表示全部)"), this));
        } else {
            // Here getkey2 is the month, for Birthdays and Format; for Employees the same member
            // is made further down as the remark.
            getkey2 = line("getkey2");
            ui::setShownField(getkey2, ui::shownNumber(2));
            form->addRow(QStringLiteral("月        份"), getkey2);
        }
        fgetkey1 = codeBox(this, "fgetkey1", QStringLiteral("科目代號"), "seeksitem", "SITEM", "sitemno", "sitemn");
        form->addRow(fgetkey1);
        if (kind != Kind::Format) {
            getkey1 = line("getkey1");
            getkey1->setText(QStringLiteral("0"));
            ui::setShownField(getkey1, u"WKPITEM", u"payprice");
            form->addRow(QStringLiteral("金        額"), getkey1);
        }
        combo1 = new QComboBox(this);
        combo1->setObjectName(QStringLiteral("combo1"));
        // The blank entry carries no data, so currentData() gives an empty string and the answer
        // goes out without a format.
        combo1->addItem(QString());
        for (const IncomeFormat &f : allowanceFormats()) {
            const QString code = QString::fromUtf16(f.code);
            // Format 54 is left out for birthdays and becomes two entries for the other kinds, 54M
            // and 54. The code travels as item data, apart from the caption shown.
            if (code == u"54" && kind == Kind::Birthdays)
                continue;
            if (code == u"54") {
                combo1->addItem(QStringLiteral("54M 以前年度之上市股利或盈餘"), QStringLiteral("54M"));
                combo1->addItem(QStringLiteral("54 以前年度之非上市之股利或盈餘"), code);
                continue;
            }
            combo1->addItem(code + u' ' + QString::fromUtf16(f.caption), code);
        }
        form->addRow(kind == Kind::Employees ? QStringLiteral("格        式") : QStringLiteral("所得格式"), combo1);
        if (kind == Kind::Format) {
            form->addRow(new ui::SLabel(QStringLiteral("自訂格式設定說明"), this));
            form->addRow(new ui::SLabel(QStringLiteral("員工基本資料中的薪資項目頁中的科目預設金額為範圍,  可參考報表格式設定之EX說明"), this));
        }
        if (kind == Kind::Employees) {
            auto *remark = line("getkey2");
            ui::setShownField(remark, u"WKPITEM", u"remark");
            getkey2 = remark;
            form->addRow(QStringLiteral("備        註"), remark);
        }
    }
    // The answer is handed over as a lambda, so it is built from the boxes as they stand when it
    // is called, not as they are now.
    ui::answerButtons(this, lay, okbtn, cancelbtn, [this] { return answer(); }, true);
}

// The month of a birthday fill comes from the work date and needs no session. The code ranges are
// read from the database and are not filled in without a session or when a query fails.
void AllowanceDialog::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    pkeyvalue = QStringLiteral(" ");
    if (m_kind == Kind::Birthdays)
        getkey2->setText(QString::number(today().month()));
    db::DataSession *s = session();
    if (m_kind == Kind::Format && s) {
        // Every range from its smallest to its largest code.
        const std::pair<const char *, const char *> sources[] = {{"salesno", "SALES"}, {"jobno", "JOBGRADE"}, {"deptno", "DEPT"}};
        // Entry i fills range[2i] and range[2i + 1], so the sources must keep the order in which
        // salaryRanges built the boxes: i = 1 puts the job grades into range[2] and range[3].
        for (int i = 0; i < 3; ++i)
            if (const auto c = s->database().query(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2")
                                                       .arg(QLatin1String(sources[i].first),
                                                            db::Database::quote(QString::fromLatin1(sources[i].second))));
                c && c->rowCount()) {
                range[2 * i]->setText(c->value(0).toString().trimmed());
                range[2 * i + 1]->setText(c->value(1).toString().trimmed());
            }
        return;
    }
    if (m_kind != Kind::Employees || !s)
        return;
    // Employees smallest to largest; job grades blank to the largest.
    if (const auto c = s->database().query(QStringLiteral("SELECT MIN(salesno), MAX(salesno) FROM \"SALES\"")); c && c->rowCount()) {
        range[0]->setText(c->value(0).toString().trimmed());
        range[1]->setText(c->value(1).toString().trimmed());
    }
    if (const auto c = s->database().query(QStringLiteral("SELECT MAX(jobno) FROM \"JOBGRADE\"")); c && c->rowCount())
        range[3]->setText(c->value(0).toString().trimmed());
}

// Each case may read only boxes the constructor made for that kind. Nothing is checked here: a
// month that is not a number, for instance, becomes 0 through toInt.
QString AllowanceDialog::answer() const
{
    // Thousands commas are removed before the text is read, so 1,500 becomes 1500. Copy and Format
    // have no amount box and get 0.
    const Decimal amount = getkey1 ? Decimal::fromString(getkey1->text().trimmed().remove(u',')) : Decimal(0);
    const QString fmt = combo1 ? combo1->currentData().toString() : QString();
    switch (m_kind) {
    case Kind::Copy:
        return packed::copy(fgetkey1->value().trimmed());
    case Kind::Birthdays:
        return packed::birthdays(getkey2->text().trimmed().toInt(), fgetkey1->value().trimmed(), amount, fmt);
    case Kind::Format: {
        // The widths asked for are Y, six codes of 10, one digit of salary type, 6 for the item
        // and 4 for the format: 1 + 60 + 1 + 6 + 4 = 72. The codes follow the index order of
        // `range`.
        QString out = QStringLiteral("Y");
        for (QLineEdit *r : range)
            out += packed::text(r->text().trimmed(), 10);
        return out + QString::number(opkey1->value()).left(1) + packed::text(fgetkey1->value().trimmed(), 6) + packed::text(fmt, 4);
    }
    case Kind::Employees: {
        // The codes are trimmed, but the remark goes in exactly as typed.
        EmployeeFill f;
        f.fromEmployee = range[0]->text().trimmed();
        f.toEmployee = range[1]->text().trimmed();
        f.fromGrade = range[2]->text().trimmed();
        f.toGrade = range[3]->text().trimmed();
        f.salaryType = opkey1->value();
        f.dept = fgetkey2->value().trimmed();
        f.sitemno = fgetkey1->value().trimmed();
        f.amount = amount;
        f.fmt = fmt;
        f.remark = getkey2->text();
        return packed::employees(f);
    }
    }
    return QStringLiteral(" ");
}

void registerAllowanceDialogs()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    const std::pair<const char *, AllowanceDialog::Kind> dialogs[] = {{"getallwkp", AllowanceDialog::Kind::Employees},
                                                                      {"getallbir", AllowanceDialog::Kind::Birthdays},
                                                                      {"copywkp", AllowanceDialog::Kind::Copy},
                                                                      {"getwkpp", AllowanceDialog::Kind::Format}};
    // The init capture copies the kind into the lambda, as a structured binding cannot be captured
    // by its plain name before C++20.
    for (const auto &[name, kind] : dialogs)
        reg.registerWindow(QString::fromLatin1(name), [kind = kind](const ui::OpenRequest &r) -> ui::StdForms * {
            // The session is set before the window is handed back, because initWindowSet reads its
            // defaults through it.
            auto *w = new AllowanceDialog(kind);
            if (const ui::StdForms *caller = r.callerForm())
                w->setSession(caller->session());
            return w;
        });
    reg.registerWindow(QStringLiteral("seekwkpy"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        ui::SelectionSpec s;
        s.name = QStringLiteral("seekwkpy");
        s.captionZh = s.captionEn = QStringLiteral("員工津貼扣項資料查詢視窗");
        s.view = QStringLiteral("WKPAY_SV");
        s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序        號")},
                     {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                     {QStringLiteral("givetype"), QStringLiteral("發放方式")}};
        s.width = 44;
        const ui::StdForms *caller = r.callerForm();
        return new ui::SelectionWindow(s, caller ? caller->session() : nullptr);
    });
}

} // namespace qevra::payroll
