// Every help topic a window names has an entry in the shipped help: the
// topics of the help bars (ptopic) and those of the maintenance windows
// (their window set name in capitals, or their helpTopic).
#include "admin/helptexts.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace qevra;

TEST(HelpTopics, EveryTopicAWindowNamesHasAnEntry)
{
    QSet<QString> entries;
    for (const admin::HelpEntry &e : admin::shippedHelp())
        entries.insert(e.helpno);
    const QRegularExpression topic(QString::fromLatin1(R"re(ptopic\s*=\s*QStringLiteral\("([^"]+)"\))re"));
    const QRegularExpression specName(QString::fromLatin1(R"re(\bs\.name\s*=\s*QStringLiteral\("([^"]+)"\))re"));
    const QRegularExpression specTopic(QString::fromLatin1(R"re(\bs\.helpTopic\s*=\s*QStringLiteral\("([^"]+)"\))re"));
    QStringList missing;
    int seen = 0;
    QDirIterator it(QStringLiteral(QEVRA_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(u"/tests/") || path.contains(u"/build") || path.contains(u"/bench/"))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        QStringList topics;
        for (auto m = topic.globalMatch(text); m.hasNext();)
            topics << m.next().captured(1);
        // The maintenance windows' specs: the body of each function returning one.
        const QRegularExpression specBody(QString::fromLatin1(R"re(MaintenanceSpec\s+\w+\(\)\s*\{(.*?)\n\})re"),
                                          QRegularExpression::DotMatchesEverythingOption);
        for (auto b = specBody.globalMatch(text); b.hasNext();) {
            const QString body = b.next().captured(1);
            const auto t = specTopic.match(body);
            const auto n = specName.match(body);
            if (t.hasMatch())
                topics << t.captured(1);
            else if (n.hasMatch())
                topics << n.captured(1).toUpper();
        }
        for (const QString &t : topics) {
            if (t.trimmed().isEmpty())
                continue; // a help bar without a topic
            ++seen;
            if (!entries.contains(t))
                missing << t + QStringLiteral(" (") + QFileInfo(path).fileName() + u')';
        }
    }
    EXPECT_GE(seen, 5);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", ").toStdString();
}
