#pragma once
// The talent pool's store on each back end: INTVIEW and its line tables, the
// counter, departments; short writers of talents and readers of stored rows.
#include "database/catalogue.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "talent/windows.h"
#include "testsupport/uifixture.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QCoreApplication>

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::talent::test {

inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
inline Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }

class TalentStore : public ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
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
    void connectWindows() { ui::windowServices().database = [this] { return db; }; }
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
