#pragma once
// Server profiles of the process pointing at the loopback server, whose
// data sources answer from SQLite databases, and a responder that records
// every message and dialog and answers it through a test's own rule.

#include "PopulateTables.h"
#include "QvTestMain.h"
#include "SqliteDBFuncs.h"
#include "u_CorePVX.h"
#include "u_Registry.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace qv::test {

class LoopbackServerTest : public ::testing::Test
{
protected:
    LoopbackServerTest()
    {
        server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        Clean();
    }
    ~LoopbackServerTest() override { Clean(); }

    static void Clean()
    {
        ServerRecordManager()->ClearAll();
        TRegistry registry;
        registry.DeleteKey(RemoteServersRegistryKey());
        // Table lists are cached by data-source name; each test has a server
        // of its own.
        FinalisePopulateTables();
    }

    // A listed profile of that name on the loopback server.
    std::shared_ptr<TServerRecord> AddProfile(const QString &name, TServerOrigin origin = soRegistry)
    {
        TServerRecordManager &manager = *ServerRecordManager();
        std::shared_ptr<TServerRecord> profile = manager.GetRecord(manager.Add());
        profile->Name = name;
        profile->Host = QStringLiteral("127.0.0.1");
        profile->Port = server.Port();
        profile->Password = QStringLiteral("pw");
        profile->Origin = origin;
        return profile;
    }

    // Every modal shown: its title and text; the rule answers it (none runs
    // the dialog for real, as please-wait boxes need).
    using TRule = std::function<std::optional<int>(const TModalRequest &request)>;
    void Answer(TRule rule) { m_rule = std::move(rule); }

    TPVXTestServer server;
    TSqliteDBFuncs db{server};
    QStringList shown;

private:
    TRule m_rule;
    TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        shown << request.Text;
        if (request.Text.isEmpty() || request.Text.contains(QLatin1String("Please wait"), Qt::CaseInsensitive) ||
            request.Title.startsWith(QLatin1String("Contacting PVX Server")))
            return std::nullopt;
        if (m_rule)
            return m_rule(request);
        return mrOk;
    }};
};

} // namespace qv::test
