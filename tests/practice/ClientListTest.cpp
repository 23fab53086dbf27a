/*
 * Runs the client list against an open practice database and checks what comes back. The tests
 * write through clients_, read the result through client() and clients(), and begin runs through
 * log_ to see what removing a client does to the history. Both members come from OpenPracticeFile
 * and work on the same data. An add returns a positive id, or 0 when it is refused.
 */
#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeTestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PracticeTestFiles;

namespace {

class ClientListTest : public OpenPracticeFile {};

TEST_F(ClientListTest, ClientsKeepNameNotesAndParametersAndSortByName)
{
    const ClientParameters zeParameters{180, 100, 0, 1, false};
    const qint64 ze = clients_.add(QStringLiteral("  Zé  "), QStringLiteral("às terças"), zeParameters);
    const qint64 alvaro = clients_.add(QStringLiteral("Álvaro"), QString(), ClientParameters{});
    const qint64 bia = clients_.add(QStringLiteral("bia"), QString(), ClientParameters{});
    ASSERT_GT(ze, 0);
    ASSERT_GT(alvaro, 0);
    ASSERT_GT(bia, 0);

    // Zé was added first and must come last, so insertion order cannot pass. Nor can a comparison
    // by character code, which would give Zé, bia, Álvaro: capital Z comes before small b, and Á
    // after both.
    QStringList names;
    for (const Client& c : clients_.clients())
        names << c.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Álvaro"), QStringLiteral("bia"), QStringLiteral("Zé")}));

    const std::optional<Client> found = clients_.client(ze);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("Zé")) << "surrounding spaces are not part of a name";
    EXPECT_EQ(found->notes, QStringLiteral("às terças"));
    EXPECT_EQ(found->parameters, zeParameters);
    EXPECT_FALSE(clients_.client(ze + 1000));
}

TEST_F(ClientListTest, ChangesReachOnlyTheirClientAndBadOnesChangeNothing)
{
    const qint64 a = clients_.add(QStringLiteral("Ana"), QStringLiteral("n"), ClientParameters{});
    const qint64 b = clients_.add(QStringLiteral("Beto"), QString(), ClientParameters{});
    const ClientParameters changed{150, -60, 90, 1, false};
    EXPECT_TRUE(clients_.saveParameters(a, changed));
    EXPECT_TRUE(clients_.rename(a, QStringLiteral("Ana Sofia")));
    EXPECT_TRUE(clients_.setNotes(a, QStringLiteral("nova nota")));
    EXPECT_EQ(clients_.client(a)->parameters, changed);
    EXPECT_EQ(clients_.client(a)->name, QStringLiteral("Ana Sofia"));
    EXPECT_EQ(clients_.client(a)->notes, QStringLiteral("nova nota"));
    EXPECT_EQ(clients_.client(b)->parameters, ClientParameters{});
    EXPECT_EQ(clients_.client(b)->name, QStringLiteral("Beto"));

    // A name of spaces alone is trimmed to nothing and refused like an empty one.
    EXPECT_EQ(clients_.add(QStringLiteral("   "), QString(), ClientParameters{}), 0);
    EXPECT_FALSE(clients_.rename(a, QString()));
    EXPECT_EQ(clients_.client(a)->name, QStringLiteral("Ana Sofia"));
    // An SQL UPDATE or DELETE that matches no row is not an error in itself, so false for an
    // unknown id has to come from checking that a client was there.
    const qint64 missing = b + 100;
    EXPECT_FALSE(clients_.rename(missing, QStringLiteral("x")));
    EXPECT_FALSE(clients_.saveParameters(missing, changed));
    EXPECT_FALSE(clients_.remove(missing, ClientList::History::Keep));
    EXPECT_EQ(clients_.clients().size(), 2);
}

TEST_F(ClientListTest, RemovingAClientKeepsOrDeletesTheirHistoryAsAsked)
{
    // Both passes share one database, so ids must not be reused: if leaving got the same id again,
    // the three runs kept by the first pass would be deleted too and the total would drop by six.
    for (ClientList::History history : {ClientList::History::Keep, ClientList::History::Delete}) {
        const bool keep = history == ClientList::History::Keep;
        SCOPED_TRACE(keep ? "keep" : "delete");
        const qint64 leaving = clients_.add(QStringLiteral("Sai"), QString(), ClientParameters{});
        const qint64 staying = clients_.add(QStringLiteral("Fica"), QString(), ClientParameters{});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 3; ++i)
            ASSERT_GT(log_.begin(sampleRun(PracticeRun::Mode::Feedback, leaving, now.addSecs(i))), 0);
        ASSERT_GT(log_.begin(sampleRun(PracticeRun::Mode::Recording, staying, now)), 0);
        ASSERT_GT(log_.begin(sampleRun(PracticeRun::Mode::Playback, std::nullopt, now)), 0);
        const int allBefore = log_.runs(std::nullopt, QDateTime()).size();

        ASSERT_TRUE(clients_.remove(leaving, history));
        EXPECT_FALSE(clients_.client(leaving));
        EXPECT_TRUE(clients_.client(staying));
        EXPECT_EQ(log_.runs(leaving, QDateTime()).size(), keep ? 3 : 0);
        EXPECT_EQ(log_.runs(staying, QDateTime()).size(), 1);
        // Starting from an empty log, the keep pass counts 5 before and after. Removing staying
        // then leaves 4, so the delete pass counts 9 before and 6 after.
        EXPECT_EQ(log_.runs(std::nullopt, QDateTime()).size(), allBefore - (keep ? 0 : 3));
        ASSERT_TRUE(clients_.remove(staying, ClientList::History::Delete));
    }
}

}  // namespace
