/*
 * Collects the choices for one media file and drives its making when the clerk confirms. The
 * constructor builds the controls and ties the proposed destination to the year. okClick turns the
 * controls into a MediaRequest, reads the parties and the income rows through the window's
 * session, has the bytes built and then writes them. Every refusal returns before the write, so
 * the target is touched only once the build has no errors and its warnings are accepted.
 */
#include "tax/mediawindow.h"

#include "database/database.h"
#include "database/session.h"
#include "output/files/problems.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "tax/mediafile.h"
#include "tax/statements.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/pathbox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qevra::tax {

namespace {
// The run's work date serves both the proposed year and the date in the request, so the two agree
// even when the computer's clock differs.
QDate todayDate()
{
    return run().workDate();
}
} // namespace

MediaCopyWindow::MediaCopyWindow(QWidget *parent) : StdForms(QStringLiteral("taxltcopy"), parent)
{
    setWindowTitle(QStringLiteral("媒體申報所得資料複製至磁片"));
    pxytype = 2;
    resize(cellX(72), cellY(22));
    auto box = [this](const char *name, const QString &caption, double top, double width) {
        auto *b = new ui::GetKey(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        b->Label1->setFixedWidth(cellX(12));
        place(b, top, 2, width, 1.6);
        return b;
    };
    // Unit and agent are picked from the same TAXWK table by twkno; okClick reads the chosen code
    // again through readParty, so a code that is not on file is still refused there.
    auto code = [this](const char *name, const QString &caption, double top) {
        auto *b = ui::lookupBox(this, QString::fromLatin1(name), caption, QStringLiteral("seektwk"),
                                QStringLiteral("TAXWK"), QStringLiteral("twkno"), QStringLiteral("taxwkn"));
        b->Label1->setFixedWidth(cellX(12));
        place(b, top, 2, 34, 1.6);
        return b;
    };
    destination = box("destination", QStringLiteral("目的目錄檔名"), 1, 66);
    ui::makePathBox(destination->Text1);
    // No year has been entered yet, so only the folder can be proposed; the file name follows when
    // the year field is left.
    destination->setValue(defaultMediaFolder());
    year = box("year", QStringLiteral("所得年度"), 3, 24);
    year->Text1->setMaxLength(4);
    start = box("start", QStringLiteral("起始編號"), 5, 30);
    start->Text1->setMaxLength(8);
    auto *hint = new ui::SLabel(QStringLiteral("(最多可輸入8位數值)"), this);
    place(hint, 5, 33, 22, 1.6);
    unit = code("unit", QStringLiteral("申報單位代號"), 7);
    agent = code("agent", QStringLiteral("會計師代號"), 9);
    summary = new ui::ChkBox(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setText(QStringLiteral("合計所得申報書資料"));
    place(summary, 11, 2, 30, 1.6);
    auto *mediumLabel = new ui::SLabel(QStringLiteral("存入類別"), this);
    place(mediumLabel, 13, 2, 10, 1.6);
    medium = new ui::OpKey(this);
    medium->setObjectName(QStringLiteral("medium"));
    medium->option(1)->setText(QStringLiteral("磁帶"));
    medium->option(2)->setText(QStringLiteral("磁片"));
    medium->addOption(QStringLiteral("光碟片"));
    // Values count from 1 and okClick maps them by position: 1 to T, 2 to D, 3 to C. A new or
    // moved option needs the same change in the "TDC" string and its bound.
    medium->setValue(1);
    place(medium, 13, 14, 40, 1.8);
    auto *formatLabel = new ui::SLabel(QStringLiteral("匯出格式"), this);
    place(formatLabel, 15, 2, 10, 1.6);
    format = new ui::OpKey(this);
    format->setObjectName(QStringLiteral("format"));
    format->option(1)->setText(QStringLiteral("250Bytes"));
    format->option(2)->setText(QStringLiteral("200Bytes"));
    format->setValue(1);
    place(format, 15, 14, 40, 1.8);
    okbtn = new QPushButton(QStringLiteral("確 定"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn = new QPushButton(QStringLiteral("結 束"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    place(okbtn, 18.5, 20, 12, 2.2);
    place(closebtn, 18.5, 36, 12, 2.2);
    connect(okbtn, &QPushButton::clicked, this, &MediaCopyWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
    year->Text1->installEventFilter(this);
    // Leaving the year field rebuilds the whole destination, so a name typed before that is
    // replaced; a destination of the clerk's own is to be entered after the year.
    connect(year->Text1, &QLineEdit::editingFinished, this, [this] {
        destination->setValue(defaultMediaDestination(getmark(253, 8), year->value()));
    });
    // This is only a reminder; the refusal of an empty destination is in okClick.
    connect(destination->Text1, &QLineEdit::editingFinished, this, [this] {
        if (destination->value().trimmed().isEmpty())
            msgbox(QStringLiteral("s請輸入目的檔名"));
    });
}

void MediaCopyWindow::Load()
{
    run().Init(2);
    openPrivateSession();
    setPcondflag(3);
}

// Proposes the year when the field gains focus, and only while it is blank, so an entered year is
// kept. The event still goes on to the base class, because the field needs it to take the focus.
bool MediaCopyWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == year->Text1 && event->type() == QEvent::FocusIn && year->value().trimmed().isEmpty())
        year->setValue(eraYear4(todayDate().year()));
    return StdForms::eventFilter(watched, event);
}

void MediaCopyWindow::okClick()
{
    // Cleared before the first check, so after any refusal or failed write it stays empty and
    // cannot show the file of an earlier run.
    written.clear();
    const QString dest = destination->value().trimmed();
    if (dest.isEmpty()) {
        msgbox(QStringLiteral("s請輸入目的目錄及檔名"));
        return;
    }
    db::DataSession *s = session();
    if (!s)
        return;
    db::Database &db = s->database();
    MediaRequest r;
    // The year is compared exactly when the rows are read, so stray blanks are removed here.
    r.year = year->value().trimmed();
    r.startNumber = start->value();
    r.summary = summary->isChecked();
    // The bound keeps the index inside the three letters: value 2 gives index 1, D, and a value of
    // 0 would give T.
    r.medium = QStringLiteral("TDC").at(qBound(1, medium->value(), 3) - 1);
    r.width = format->value() == 2 ? 200 : 250;
    r.today = todayDate();
    QString error;
    // Both boxes are optional; a blank one leaves its slot empty in the request. Since the first
    // failure returns, error is still empty when the second box is read.
    for (const auto &[box, slot] : {std::pair{unit, &r.unit}, {agent, &r.agent}}) {
        const QString c = box->value().trimmed();
        if (c.isEmpty())
            continue;
        *slot = readParty(db, c, &error);
        // An empty error means the code was not found, a filled one that the read itself failed,
        // and the message follows that difference.
        if (!*slot) {
            msgbox(error.isEmpty() ? QStringLiteral("s此資料不在檔內:") + c : QStringLiteral("s資料讀取失敗:") + error);
            return;
        }
    }
    auto rows = readIncomeRows(db, r.year, &error);
    if (!rows) {
        msgbox(QStringLiteral("s資料讀取失敗:") + error);
        return;
    }
    // A file without a single statement is no filing: nothing is written.
    if (rows->isEmpty()) {
        msgbox(QStringLiteral("s所得年度%1沒有扣繳憑單資料,未存檔").arg(r.year),
               QStringLiteral("sNo withholding statement for the income year %1; nothing was saved").arg(r.year));
        return;
    }
    const MediaBuild b = buildMediaFile(r, MediaSettings::fromRun(), *rows);
    if (!b.errors.isEmpty()) {
        msgbox(mediaErrorText(b));
        return;
    }
    // Without warnings no question is asked. With them, any answer but Yes ends the run before
    // anything is written.
    if (!b.warnings.isEmpty()
        && msgbox(QStringLiteral("Y") + b.warnings.join(u'\n') + QStringLiteral("\n是否繼續存檔?")) != button::Yes)
        return;
    msgbox(QStringLiteral("C存檔中,請稍待 "));
    const QString path = mediaPath(dest);
    files::Reason why;
    if (!writeMediaFile(path, b.bytes, &why)) {
        msgbox(QStringLiteral("s存檔不成功:") + why.chinese);
        return;
    }
    // Set only after a successful write, and to the path really used, which may have gained ".TXT"
    // over what the clerk typed.
    written = path;
    msgbox(QStringLiteral("s存檔完成"));
}

} // namespace qevra::tax
