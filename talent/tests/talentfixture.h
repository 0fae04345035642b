#pragma once
// The talent pool's store on each back end: INTVIEW and its line tables, the
// counter, departments; short writers of talents and readers of stored rows.
#include "database/catalogue.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "talent/checkerwindow.h"
#include "talent/intviewwindow.h"
#include "talent/windows.h"
#include "testsupport/uifixture.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QCoreApplication>
#include <QTest>

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::talent::test {

inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
inline Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }

class TalentStore : public ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"INTVIEW", "INTCOM", "INTFAM", "INTRAN", "INTDOC", "SEQNO", "DEPT", "CHECKER", "NCHK", "WCHK", "SCHK",
                "ACHK", "RCHK", "CHKITEM", "SALES"});
        views({"INTVIEW_V", "INTCOM_V", "INTFAM_V", "INTRAN_V", "INTDOC_V", "INTVIEW_SV"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("intview")))
            registerWindows();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreTest::TearDown();
    }
    // The views the appraisal window and its browsers read.
    void appraisalViews()
    {
        views({"CHECKER_V", "NCHK_V", "WCHK_V", "SCHK_V", "ACHK_V", "RCHK_V", "CHECKER_SV", "SALES_SV"});
    }
    // The talent window as the menu opens it, numbered by `mode` (setting 268)
    // with the prefix "T", no "continue?" after a save.
    TalentWindow *openTalents(ui::test::UiEnv &ui, const char *mode = "0")
    {
        return openNumbered<TalentWindow>(ui, 267, "T", mode, 2, 2);
    }
    // The appraisal window likewise (settings 287 "K", 288 `mode`).
    CheckerWindow *openAppraisals(ui::test::UiEnv &ui, const char *mode = "0")
    {
        return openNumbered<CheckerWindow>(ui, 287, "K", mode, 11, 18);
    }
    // A numbered window at item `row` of menu pad `pad`: setting `prefixFlag`
    // holds its prefix, the next one how it numbers.
    template <class Window>
    Window *openNumbered(ui::test::UiEnv &ui, int prefixFlag, const char *prefix, const char *mode, int pad, int row)
    {
        ui.flag(113, "1");
        ui.flag(prefixFlag, prefix);
        ui.flag(prefixFlag + 1, mode);
        connectWindows();
        auto *w = new Window;
        w->openWindow(ui::StdForms::OpenArgs::pair(pad, row));
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // A line appended to `c` with these values.
    static void line(db::Cursor *c, const QVariantMap &values)
    {
        c->appendBlank();
        for (auto it = values.begin(); it != values.end(); ++it)
            c->setValue(it.key(), it.value());
    }
    void talent(const char *no, QVariantMap more = {})
    {
        more.insert(QStringLiteral("tradeno"), QString::fromLatin1(no));
        insert("INTVIEW", more);
    }
    int count(const char *table, const char *where = "1=1", const QVariantList &params = {})
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                               .arg(db::Database::quote(QString::fromLatin1(table)), QString::fromLatin1(where)),
                           params);
        return c && c->rowCount() ? c->value(0).toInt() : -1;
    }
    QString field(const char *table, const char *f, const char *tradeno)
    {
        auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE tradeno = ?")
                               .arg(QString::fromLatin1(f), db::Database::quote(QString::fromLatin1(table))),
                           {QString::fromLatin1(tradeno)});
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QStringLiteral("<none>");
    }
    QString counterValue()
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(u"intvseqno").trimmed() : QString();
    }
    // Types `text` into a key box (GetKey, FGetKey) and leaves it, as a clerk would.
    template <class Box>
    static void type(Box *box, const QString &text)
    {
        box->Text1->setFocus();
        box->Text1->setText(text);
        emit box->Text1->editingFinished();
    }
    static void done(ui::StdForms *w)
    {
        if (w && !w->isReleased())
            w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace qevra::talent::test
