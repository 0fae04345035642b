#pragma once
// The bulletin table CR_PUBMSG and its view on each back end (SQLite in a
// fresh folder, or a PostgreSQL schema of its own, dropped afterwards), a run
// environment, scripted boxes and the windows' database service.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"

#include <QDate>
#include <gtest/gtest.h>

namespace qevra::shell::test {

class BoardTest : public ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"CR_PUBMSG"});
        views({"PUBMSG_V"});
        ui::windowServices() = {};
        connectWindows();
    }
    void TearDown() override
    {
        ui::windowServices() = {};
        StoreTest::TearDown();
    }
    void notice(int pkno, const QDate &date, const QString &rem, const QString &memo = {}, int pubmark = 1,
                int runmark = 0, int runorder = 0)
    {
        ASSERT_GT(db->insertRow(u"CR_PUBMSG", {{QStringLiteral("pkno"), pkno},
                                              {QStringLiteral("pubdate"), date},
                                              {QStringLiteral("pubrem"), rem},
                                              {QStringLiteral("pubmemo"), memo},
                                              {QStringLiteral("pubmark"), pubmark},
                                              {QStringLiteral("runmark"), runmark},
                                              {QStringLiteral("runorder"), runorder}}),
                  0)
            << db->lastError().toStdString();
    }
    // pkno of every stored notice, ordered.
    QList<int> storedNumbers()
    {
        QList<int> out;
        if (auto c = db->selectTable(u"CR_PUBMSG", u"cr_pubmsgn"))
            for (c->first(); !c->eof(); c->skip(1))
                out << c->value(u"pkno").toInt();
        return out;
    }
    QStringList messages() const { return ui::test::shownMessages(boxes); }

    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
};

#define QEVRA_BOARD_BOTH_BACKENDS(Suite) QEVRA_UI_BOTH_BACKENDS(Suite)

} // namespace qevra::shell::test
