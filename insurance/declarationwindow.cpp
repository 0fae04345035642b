/*
 * Builds the addhvat form in code, fills it with defaults when it loads, and writes the
 * declaration file when the user presses okbtn. The constructor only creates and places the boxes;
 * Load opens the private session and sets the values. okClick copies the inputs into a
 * DeclarationRequest, hands it to buildDeclaration with the session's database, and shows the
 * outcome. Load has to come before okClick, which does nothing without a session.
 */
#include "insurance/declarationwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "insurance/declaration.h"
#include "output/files/values.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/pathbox.h"

#include <QPushButton>

namespace qevra::insurance {

namespace {
// The month is padded to two digits, so era year 113 and May give "11305" and not "1135". The
// fixed width fits the five characters that the month boxes accept.
QString eraMonth(const QDate &d)
{
    return QString::number(datetext::eraYear(d.year())) + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
}
} // namespace

DeclarationWindow::DeclarationWindow(QWidget *parent) : StdForms(QStringLiteral("addhvat"), parent)
{
    setWindowTitle(QStringLiteral("補充保費申報明細媒體製作"));
    pxytype = 2;
    resize(cellX(80), cellY(33));
    // Makes a captioned box in the left column with a label of one common width, so the inputs
    // line up. A max of 0 sets no length limit, as for the date and the path boxes.
    auto box = [this](const char *objectName, const QString &caption, double top, double width, int max) {
        auto *b = new ui::GetKey(this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setCaption(caption);
        b->Label1->setFixedWidth(cellX(14));
        if (max > 0)
            b->Text1->setMaxLength(max);
        place(b, top, 2, width, 1.6);
        return b;
    };
    begin = box("begin", QStringLiteral("給付年月 從"), 1, 28, 5);
    // Built by hand because it shares a row with begin and needs a label of 3 cells, not the 14
    // that box gives.
    end = new ui::GetKey(this);
    end->setObjectName(QStringLiteral("end"));
    end->setCaption(QStringLiteral("至"));
    end->Text1->setMaxLength(5);
    end->Label1->setFixedWidth(cellX(3));
    place(end, 1, 31, 16, 1.6);
    auto *hint = new ui::SLabel(QStringLiteral("(格式為YYYMM)"), this);
    place(hint, 1, 48, 18, 1.6);
    date = box("date", QStringLiteral("申報日期"), 3, 30, 0);
    ui::setShownField(date->Text1, ui::shownDate());
    idno = box("idno", QStringLiteral("統一編號"), 5, 26, 8);
    auto *heading = new ui::SLabel(QStringLiteral("申報主檔資料"), this);
    place(heading, 7, 2, 20, 1.6);
    title = box("title", QStringLiteral("單位名稱"), 9, 76, 60);
    // The name and address are for display: okClick does not copy them into the request.
    title->Text1->setReadOnly(true);
    address = box("address", QStringLiteral("單位地址"), 11, 76, 60);
    address->Text1->setReadOnly(true);
    obligor = box("obligor", QStringLiteral("扣費義務人"), 13, 60, 50);
    email = box("email", QStringLiteral("電子信箱"), 15, 50, 30);
    contact = box("contact", QStringLiteral("聯絡人姓名"), 17, 60, 50);
    phone = box("phone", QStringLiteral("連絡電話"), 19, 36, 15);
    folder = box("folder", QStringLiteral("檔案路徑"), 21, 50, 0);
    name = box("name", QStringLiteral("檔案名稱"), 23, 50, 0);
    ui::makePathBox(folder->Text1);
    ui::makePathBox(name->Text1, {25});
    auto *nameHint = new ui::SLabel(QStringLiteral("(檔案名稱為DPR+統一編號(8碼)+申報日期(yyymmdd)+序號(3碼))"), this);
    place(nameHint, 25, 16, 62, 1.6);
    headIdno = box("headidno", QStringLiteral("總機構統一編號"), 27, 26, 8);
    okbtn = new QPushButton(QStringLiteral("產生檔案"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn = new QPushButton(QStringLiteral("結束作業"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    place(okbtn, 30, 24, 14, 2.2);
    place(closebtn, 30, 42, 14, 2.2);
    connect(okbtn, &QPushButton::clicked, this, &DeclarationWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
}

void DeclarationWindow::Load()
{
    run().Init(2);
    openPrivateSession();
    setPcondflag(3);
    // The date is taken once, so the months, the declaration date and the file name agree with one
    // another.
    const QDate today = run().workDate();
    begin->setValue(eraMonth(today));
    end->setValue(eraMonth(today));
    date->setValue(run().dateText(today));
    idno->setValue(getmark(253, 8).trimmed());
    title->setValue(run()._xtitle);
    address->setValue(run()._xaddress.trimmed());
    // Two stored pieces are trimmed and joined without a separator; the result is the default for
    // both the obligor and the contact.
    const QString boss = get2mark(40, 20).trimmed() + getNmark(u"2", 374, 20).trimmed();
    obligor->setValue(boss);
    contact->setValue(boss);
    phone->setValue(getNmark(u"7", 156, 20).trimmed());
    folder->setValue(files::defaultFileFolder());
    // The name is worked out once, from the stored business id and today's date. okClick uses the
    // text that stands in the box, so the user's own name is respected.
    name->setValue(declarationFileName(getmark(253, 8), today));
}

void DeclarationWindow::okClick()
{
    // Cleared before anything can fail, so that a path left from an earlier run is not taken for
    // this one's.
    written.clear();
    db::DataSession *s = session();
    if (!s)
        return;
    DeclarationRequest r;
    r.beginMonth = begin->value();
    r.endMonth = end->value();
    // The text is read in the same date mode in which Load wrote it.
    r.date = datetext::parse(date->value().trimmed(), run().dateMode());
    r.idno = idno->value();
    r.headIdno = headIdno->value();
    r.email = email->value();
    r.obligor = obligor->value();
    r.contact = contact->value();
    r.phone = phone->value();
    r.path = declarationPath(folder->value(), name->value());
    const DeclarationResult res = buildDeclaration(s->database(), DeclarationSettings::fromRun(), r);
    if (!res.ok()) {
        QString zh = res.message.chinese, en = res.message.english;
        // The problems found go below the main message, in both languages, so that one box shows
        // everything.
        if (!res.problems.isEmpty()) {
            zh += u'\n' + res.problems.text(false);
            en += u'\n' + res.problems.text(true);
        }
        msgbox(zh, en);
        // The result names the input to correct. A focus outside these four gives null, and the
        // cursor stays where it is.
        ui::GetKey *target = res.focus == u"idno" ? idno
                             : res.focus == u"begin" ? begin
                             : res.focus == u"end"   ? end
                             : res.focus == u"date"  ? date
                                                     : nullptr;
        if (target)
            target->Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Set only after success, so a path here means that the run was completed.
    written = r.path;
    msgbox(QStringLiteral("S 媒體檔製作完畢"), QStringLiteral("S The media file is made"));
}

} // namespace qevra::insurance
