#pragma once
// The code tables, the organisation tree and the certificates on each back
// end, with their views, for the windows of departments, units, certificate
// types, kinds and job grades; the personnel windows registered once and
// opened as the menu opens them.
#include "database/cursor.h"
#include "personnel/changewindows.h"
#include "personnel/windows.h"
#include "runtime/decimal.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QCoreApplication>

#include <initializer_list>
#include <utility>

namespace qevra::personnel::test {

inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

inline void registerPersonnelOnce()
{
    if (!ui::WindowRegistry::instance().contains(QStringLiteral("seekkind")))
        registerWindows();
}

class OrgTables : public ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"DEPT", "DEPTORG", "DORGITEM", "LICTYPE", "LICITEM", "KIND", "JOBGRADE", "SALES"});
        views({"DEPT_V", "DEPT_SV", "DEPTORG_V", "DORGITEM_V", "DEPTORG_SV", "LICTYPE_V", "LICTYPE_SV", "KIND_V",
               "KIND_SV", "JOBGRADE_V", "JOBGRADE_SV", "SALES_V", "LICITEM_V"});
        registerPersonnelOnce();
    }
    // Windows released by the test go before their store does.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreTest::TearDown();
    }
    // A window as the menu opens it at item `row` of pad `pad`, light blue,
    // the settings `flags` set first.
    template <class Window>
    Window *openWith(ui::test::UiEnv &ui, std::initializer_list<std::pair<int, const char *>> flags, int pad, int row)
    {
        for (const auto &[pos, text] : flags)
            ui.flag(pos, text);
        ui.env._xformrgb = 200 + 256 * 230 + 65536 * 250;
        connectWindows();
        auto *w = new Window;
        w->openWindow(ui::StdForms::OpenArgs::pair(pad, row));
        return w;
    }
    // The change-order window: numbers "M…" without gaps.
    SalesMvWindow *openChangeOrders(ui::test::UiEnv &ui)
    {
        return openWith<SalesMvWindow>(ui, {{384, "M"}, {385, "0"}}, 4, 1);
    }
    void dept(const char *no, const char *name, int level)
    {
        insert("DEPT", {{"deptno", no}, {"deptname", QString::fromUtf8(name)}, {"deptleve", num(level)}});
    }
    // Rows of a table in the order of `order`, one text per row (fields joined by "|").
    QStringList rows(const char *table, const QStringList &fields, const char *order)
    {
        auto c = db->query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3")
                               .arg(fields.join(u','), QString::fromLatin1(table), QString::fromLatin1(order)));
        QStringList out;
        if (!c)
            return {QStringLiteral("query failed: ") + db->lastError()};
        for (c->first(); !c->eof(); c->skip(1)) {
            QStringList parts;
            for (int i = 0; i < c->fieldCount(); ++i) {
                const QVariant v = c->value(i);
                parts << (v.metaType() == QMetaType::fromType<Decimal>() ? QString::number(v.value<Decimal>().toDouble())
                                                                          : v.toString().trimmed());
            }
            out << parts.join(u'|');
        }
        return out;
    }
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table)));
        return c && c->rowCount() ? c->value(0).toInt() : -1;
    }
    // A trigger that refuses every insert into `table`, and its removal.
    void refuseInserts(const char *table)
    {
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(db::test::refuseWrites(*db, QStringLiteral("refuse_") + t.toLower(), t, {QStringLiteral("INSERT")}));
    }
    void allowInserts(const char *table)
    {
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(db::test::allowWrites(*db, QStringLiteral("refuse_") + t.toLower(), t));
    }
};

} // namespace qevra::personnel::test
