/*
 * Carries a talent query from its range boxes to an answer. Typed dates become keys for comparison
 * with the tables, and the cancel button or answerNumberOrList ends the window with the answer in
 * both pkeyvalue and the run's result variable. When the number is blank, answerNumberOrList
 * passes the found rows to showQueryList, which keeps them in the session just as long as the
 * modal list needs them.
 */
#include "talent/querylist.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "talent/talentrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

QDate typedDate(const ui::GetKey *box)
{
    bool ok = false;
    const QDate d = datetext::parse(box->value().trimmed(), run().dateMode(), &ok);
    return ok ? d : QDate();
}

QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

ui::GetKey *rangeDateBox(ui::StdForms &w, const char *name, const char *caption, double top, double left)
{
    auto *b = new ui::GetKey(&w);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(QString::fromUtf8(caption));
    b->Label1->setFixedWidth(w.cellX(4));
    w.place(b, top, left, 20, 1.6);
    b->props().penablecalendar = true;
    b->setValue(run().dateText(run().workDate()));
    return b;
}

void addQueryButtons(ui::StdForms &w, ui::SCmdBtn *&ok, ui::SCmdBtn *&cancel, double top, double left,
                     const QString &resultVariable, const QString &cancelAnswer)
{
    ok = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), &w);
    ok->setObjectName(QStringLiteral("okbtn"));
    cancel = new ui::SCmdBtn(ui::tx(QStringLiteral("放 棄"), QStringLiteral("Cancel")), &w);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    cancel->setProperty("qevraSkipsCheck", true);
    w.place(ok, top, left, 10, 2);
    w.place(cancel, top, left + 12, 10, 2);
    QObject::connect(cancel, &QPushButton::clicked, &w, [&w, resultVariable, cancelAnswer] {
        w.pkeyvalue = cancelAnswer;
        ui::writeResultVariable(resultVariable, cancelAnswer);
        w.release();
    });
}

void showQueryList(db::DataSession &session, db::Cursor rows, const QString &listWindow, QWidget *caller,
                   const std::function<void(db::Cursor *)> &read)
{
    // Selecting the list cursor changes the session's selection, so the earlier one is remembered
    // and restored at the end.
    const QString keep = session.selected();
    const QString alias = db::uniqueTempName().toLower();
    rows.first();
    session.add(std::move(rows), alias);
    session.select(alias);
    ui::WindowRegistry::instance().openModal(listWindow, {alias}, caller);
    // The list works on the cursor by its alias, so the cursor may be closed only after the list
    // has ended and `read` has looked at it.
    if (read)
        read(session.cursor(alias));
    session.close(alias);
    if (!keep.isEmpty())
        session.select(keep);
}

void answerNumberOrList(ui::StdForms &w, const QString &typed, const QString &resultVariable,
                        const QString &listWindow, QWidget *caller,
                        const std::function<std::optional<db::Cursor>(db::Database &)> &read)
{
    w.pkeyvalue = padKey(typed);
    // A blank number puts a blank answer here first, so an answer left by an earlier query is not
    // taken for a choice when the list writes none.
    run().setPublic(resultVariable, w.pkeyvalue);
    db::DataSession *s = w.session();
    if (w.pkeyvalue.trimmed().isEmpty() && s) {
        auto rows = read(s->database());
        // Returning without release() is what keeps the window open after a failed read.
        if (!rows) {
            ui::reportReadFailure(s->database().lastError());
            return;
        }
        showQueryList(*s, std::move(*rows), listWindow, caller);
        // The list hands its choice back through the run's variable.
        w.pkeyvalue = run().value(resultVariable).toString();
    }
    w.release();
}

} // namespace qevra::talent
