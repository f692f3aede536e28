// Requests over real HTTP against the loopback test server.

#include "FormPVXPleaseWaitDialog.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "u_CorePVX.h"
#include "u_HTTP_Authentication.h"
#include "u_PVXPasswordSupport.h"
#include "u_PVX_IDEDefault.h"
#include "u_Registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestRequest;
using qv::test::TPVXTestServer;

namespace {

const QStringList kDsnInfo = {QStringLiteral("X"), QStringLiteral("DSNINFO"), QStringLiteral("X"), QStringLiteral("X")};

const QString kSecret = QString::fromUtf8("s\xC3\xA9"
                                          "cret");

const QString kUnreachable =
    QStringLiteral("A connection to the PVX Server could not be established because the webserver was unreachable.");

class PVXRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Host = QStringLiteral("127.0.0.1");
        m_profile.Port = m_server.Port();
        m_profile.UserName = QStringLiteral("bob");
        m_profile.Password = QStringLiteral("pw");
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_server.SetReply(QStringLiteral("DBFUNCS"), TPVXTestReply::Entries({QStringLiteral("ok")}));
    }

    // One "DBFUNCS" request of the profile; the error text, or empty.
    QString Send(TServerRecord &profile, QByteArray *reply = nullptr)
    {
        QByteArray bytes;
        QString error;
        SendPVXRequest(QString(), QString(), BuildPVXUrl(profile, QStringLiteral("DBFUNCS")), nullptr, profile,
                       kDsnInfo, bytes, error, false);
        if (reply)
            *reply = bytes;
        return error;
    }

    // The wait dialog runs; the password prompt, found by its edits, takes
    // the next queued entry or is cancelled; any other box is confirmed.
    std::optional<int> Answer(const TModalRequest &request)
    {
        if (dynamic_cast<TfrmPVXPleaseWaitDialog *>(request.Dialog)) {
            ++m_waitDialogs;
            return std::nullopt;
        }
        auto *password = request.Dialog->findChild<QLineEdit *>(QStringLiteral("edPassword"));
        if (!password) {
            m_boxes << request.Text;
            return mrOk;
        }
        m_prompts << request.Text;
        if (m_entries.isEmpty())
            return mrCancel;
        const auto [user, entered] = m_entries.takeFirst();
        request.Dialog->findChild<QLineEdit *>(QStringLiteral("edUserName"))->setText(user);
        password->setText(entered);
        return mrOk;
    }

    TPVXTestServer m_server;
    TServerRecord m_profile;
    int m_waitDialogs = 0;
    QStringList m_prompts;
    QStringList m_boxes;
    QList<std::pair<QString, QString>> m_entries;
    test::TScopedResponder m_responder{[this](const TModalRequest &request) { return Answer(request); }};
};

TEST_F(PVXRequestTest, FirstRequestProbesWithUserNameAndScrambledPassword)
{
    m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Bytes("5:1:a1:b9:x:7,0,0,01:11:1"));
    QByteArray reply;
    EXPECT_EQ(Send(m_profile, &reply), QString());
    EXPECT_EQ(reply, QByteArray("1:2:ok"));
    EXPECT_EQ(Send(m_profile), QString());

    const std::vector<TPVXTestRequest> probes = m_server.Requests(QStringLiteral("IDE_DEFAULT"));
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].Body, "4:STR:14:ConfigurationsSTR:10:7, 0, 0, 0STR:3:bobSTR:4:" +
                                  EncodePvxPassword(QStringLiteral("pw")).toLatin1());
    EXPECT_EQ(probes[0].Password, QStringLiteral("pw"));
    EXPECT_EQ(probes[0].Target, QByteArray("/QVIDE/main/ide.qvm?QVSRV=IDE&ACTION=IDE_DEFAULT"));

    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Count, 6);
    EXPECT_EQ(requests[0].Fields.mid(0, 5), kDsnInfo + QStringList{QStringLiteral("bob")});
    EXPECT_TRUE(m_profile.ProbeDone);
    EXPECT_TRUE(m_profile.ServerTakesUserNames);
    EXPECT_TRUE(m_profile.UserNameBoxEnabled);
    EXPECT_EQ(m_profile.RequestDepth, 0);
    EXPECT_EQ(m_waitDialogs, 0);
}

TEST_F(PVXRequestTest, VersionFourServerGetsNoUserName)
{
    m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Bytes("5:1:a1:b3:x:41:11:1"));
    EXPECT_EQ(Send(m_profile), QString());
    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Count, 5);
    EXPECT_FALSE(m_profile.ServerTakesUserNames);
}

TEST_F(PVXRequestTest, HeadersAreThoseOfTheService)
{
    EXPECT_EQ(Send(m_profile), QString());
    const std::vector<TPVXTestRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const TPVXTestRequest &request : requests) {
        EXPECT_EQ(request.Method, QByteArray("POST"));
        EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/octet-stream"));
        EXPECT_EQ(request.Header("Content-Length"), QByteArray::number(request.Body.size()));
        EXPECT_FALSE(request.HasHeader("Expect"));
        EXPECT_FALSE(request.HasHeader("Authorization"));
    }
}

TEST_F(PVXRequestTest, ProbeRepliesSetTheProfile)
{
    struct TCase
    {
        TPVXTestReply Reply;
        bool TakesUserNames;
        int Credentials;
        bool BoxEnabled;
    };
    const TCase cases[] = {
        {TPVXTestReply::Bytes("5:1:a1:b9:x:7,0,0,01:11:1"), true, csValid, true},
        {TPVXTestReply::Entries({"a", "b", "x:8, 1", "0", "0"}), true, csInvalid, false},
        {TPVXTestReply::Entries({"a", "b", "x:7", "1", "1"}), false, csValid, true},
        {TPVXTestReply::Entries({"a", "b", "x:seven,0", "1", "1"}), false, csValid, true},
        // Fewer than five entries leave the box as it was (on here).
        {TPVXTestReply::Entries({"a", "b", "", "0"}), false, csInvalid, true},
        {TPVXTestReply::Entries({"a", "b", "", "2"}), false, csUnknown, true},
    };
    for (const TCase &c : cases) {
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), c.Reply);
        TServerRecord profile = m_profile;
        profile.UserNameBoxEnabled = true;
        int credentials = -1;
        QString error;
        bool takesUserNames = !c.TakesUserNames;
        EXPECT_TRUE(ProbePVXServer(profile, nullptr, credentials, error, takesUserNames)) << c.Reply.Body.data();
        EXPECT_EQ(error, QString());
        EXPECT_EQ(takesUserNames, c.TakesUserNames) << c.Reply.Body.data();
        EXPECT_EQ(profile.ServerTakesUserNames, c.TakesUserNames);
        EXPECT_EQ(credentials, c.Credentials) << c.Reply.Body.data();
        EXPECT_EQ(profile.UserNameBoxEnabled, c.BoxEnabled) << c.Reply.Body.data();
    }
}

TEST_F(PVXRequestTest, ShortProbeReplyFailsAndIsTriedAgain)
{
    m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Entries({"a", "b"}));
    EXPECT_EQ(Send(m_profile), QStringLiteral("The PVX server returned an invalid reply."));
    EXPECT_EQ(Send(m_profile), QStringLiteral("The PVX server returned an invalid reply."));
    EXPECT_FALSE(m_profile.ProbeDone);
    EXPECT_EQ(m_server.Requests(QStringLiteral("IDE_DEFAULT")).size(), 2u);
    EXPECT_TRUE(m_server.Requests(QStringLiteral("DBFUNCS")).empty());
}

TEST_F(PVXRequestTest, ServerErrorLosesItsJavaStackTrace)
{
    m_server.SetReply(QStringLiteral("DBFUNCS"),
                      TPVXTestReply::Bytes("-1:Table missing\njava.sql.SQLException: boom\n\tat quavindrel.X"));
    QByteArray reply = "stale";
    EXPECT_EQ(Send(m_profile, &reply), QStringLiteral("Table missing"));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_TRUE(m_boxes.isEmpty());

    m_server.SetReply(QStringLiteral("DBFUNCS"), TPVXTestReply::Bytes("-1:\njava.lang.NullPointerException"));
    EXPECT_EQ(Send(m_profile), QStringLiteral("-1:\njava.lang.NullPointerException"));
}

TEST_F(PVXRequestTest, OtherNegativeCodeShowsOneBoxAndFails)
{
    m_server.SetReply(QStringLiteral("DBFUNCS"), TPVXTestReply::Bytes("-7:zz"));
    QByteArray reply;
    EXPECT_EQ(Send(m_profile, &reply), QStringLiteral("-7:zz"));
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("-7:zz")});
    EXPECT_TRUE(reply.isEmpty());
}

TEST_F(PVXRequestTest, SlowReplyShowsTheWaitDialogOnceAndItClosesItself)
{
    TPVXTestReply slow = TPVXTestReply::Entries({QStringLiteral("late")});
    slow.DelayMs = 1500;
    m_server.SetReply(QStringLiteral("DBFUNCS"), slow);
    QByteArray reply;
    EXPECT_EQ(Send(m_profile, &reply), QString());
    EXPECT_EQ(reply, QByteArray("1:4:late"));
    EXPECT_EQ(m_waitDialogs, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PVXRequestTest, RequestStartedWhileAnotherWaitsJustRuns)
{
    TPVXTestReply slow = TPVXTestReply::Entries({QStringLiteral("outer")});
    slow.DelayMs = 1500;
    m_server.SetReply(QStringLiteral("DBFUNCS"), slow);
    m_server.SetReply(QStringLiteral("GRAPHING"), TPVXTestReply::Entries({QStringLiteral("inner")}));
    TServerRecord other = m_profile;
    QByteArray inner;
    QString innerError = QStringLiteral("not run");
    // A timer of another window fires inside the wait dialog's loop.
    QTimer::singleShot(800, [&] {
        SendPVXRequest(QString(), QString(), BuildPVXUrl(other, QStringLiteral("GRAPHING")), nullptr, other, {}, inner,
                       innerError, false);
    });
    QByteArray outer;
    EXPECT_EQ(Send(m_profile, &outer), QString());
    EXPECT_EQ(outer, QByteArray("1:5:outer"));
    EXPECT_EQ(innerError, QString());
    EXPECT_EQ(inner, QByteArray("1:5:inner"));
}

TEST_F(PVXRequestTest, FailuresGiveTheirTexts)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TServerRecord &, TPVXTestServer &)> Arrange;
        QString Expected;
    };
    const int closedPort = TPVXTestServer().Port();
    TPVXTestReply failing;
    failing.Status = 500;
    TPVXTestReply dropped;
    dropped.Drop = true;
    TPVXTestReply redirect;
    redirect.Status = 302;
    TPVXTestReply moved;
    moved.Raw = "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere.example:8080/QVIDE/main/ide.qvm\r\n"
                "Content-Length: 0\r\nConnection: close\r\n\r\n";
    const TCase cases[] = {
        {"empty host", [](TServerRecord &p, TPVXTestServer &) { p.Host.clear(); },
         QStringLiteral("You must specify the host name for this connection.")},
        {"closed port", [&](TServerRecord &p, TPVXTestServer &) { p.Port = closedPort; }, kUnreachable},
        {"https", [](TServerRecord &p, TPVXTestServer &) { p.IsSecure = true; },
         QStringLiteral("The PVX server could not be contacted using SSL.")},
        {"500", [&](TServerRecord &, TPVXTestServer &s) { s.SetReply(QStringLiteral("DBFUNCS"), failing); },
         QStringLiteral("HTTP/1.1 500 Internal Server Error")},
        {"redirect", [&](TServerRecord &, TPVXTestServer &s) { s.SetReply(QStringLiteral("DBFUNCS"), redirect); },
         QStringLiteral("The web server sent the request to another address without naming it (\"HTTP/1.1 302 "
                        "Found\").")},
        {"redirect with its address",
         [&](TServerRecord &, TPVXTestServer &s) { s.SetReply(QStringLiteral("DBFUNCS"), moved); },
         QStringLiteral("The web server sent the request to another address, "
                        "http://elsewhere.example:8080/QVIDE/main/ide.qvm (\"HTTP/1.1 301 Moved Permanently\"). "
                        "Enter that address in the server profile.")},
        {"dropped", [&](TServerRecord &, TPVXTestServer &s) { s.SetReply(QStringLiteral("DBFUNCS"), dropped); },
         kUnreachable},
    };
    for (const TCase &c : cases) {
        TPVXTestServer server;
        server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        server.SetReply(QStringLiteral("DBFUNCS"), TPVXTestReply::Entries({QStringLiteral("ok")}));
        TServerRecord profile = m_profile;
        profile.Port = server.Port();
        c.Arrange(profile, server);
        QByteArray reply = "stale";
        EXPECT_EQ(Send(profile, &reply), c.Expected) << c.Name;
        EXPECT_TRUE(reply.isEmpty()) << c.Name;
        EXPECT_EQ(profile.RequestDepth, 0) << c.Name;
        if (profile.Host.isEmpty() || profile.IsSecure || profile.Port == closedPort) {
            EXPECT_TRUE(server.Requests().empty()) << c.Name;
        }
    }
}

// A server that takes the connection but does not answer in time is slow,
// not unreachable; the client's own words follow.
TEST_F(PVXRequestTest, ASlowServerIsToldApartFromAnUnreachableOne)
{
    TPVXTestReply slow = TPVXTestReply::Entries({QStringLiteral("late")});
    slow.DelayMs = 4000;
    m_server.SetReply(QStringLiteral("DBFUNCS"), slow);
    TPVXHTTP client;
    client.SetTimeout(2);
    QByteArray reply;
    QString error;
    SendPVXRequest(QString(), QString(), BuildPVXUrl(m_profile, QStringLiteral("DBFUNCS")), &client, m_profile,
                   kDsnInfo, reply, error, false);
    const QString head = QStringLiteral("The PVX Server did not answer within 2 seconds.\n\n");
    EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("timed out"))) << error.toStdString();
    EXPECT_TRUE(reply.isEmpty());
}

TEST_F(PVXRequestTest, MalformedAndOversizedRepliesFailWithOurOwnTexts)
{
    const QString failed = QStringLiteral("The request to the PVX Server failed.\n\n");
    const QString tooLarge = QStringLiteral("The reply of the PVX Server is larger than 64 MB.");
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    struct TCase
    {
        const char *Name;
        QByteArray Raw;
        QString Expected; // the whole text, or its start when it ends with a line break
    };
    const TCase cases[] = {
        {"no status line", "1:2:ok", failed},
        {"header without colon", head + "Broken header\r\nContent-Length: 6\r\n\r\n1:2:ok", failed},
        {"claimed length over the cap", head + "Content-Length: 67108865\r\n\r\n1:2:ok", tooLarge},
        {"body over the cap", head + "Connection: close\r\n\r\n" + QByteArray(kMaxReplyBytes + 1, 'x'), tooLarge},
    };
    for (const TCase &c : cases) {
        TPVXTestReply raw;
        raw.Raw = c.Raw;
        m_server.SetReply(QStringLiteral("DBFUNCS"), raw);
        QByteArray reply = "stale";
        const QString error = Send(m_profile, &reply);
        if (c.Expected.endsWith(QLatin1Char('\n'))) {
            EXPECT_TRUE(error.startsWith(c.Expected)) << c.Name << ": " << error.toStdString();
            EXPECT_GT(error.size(), c.Expected.size()) << c.Name << ": the client's detail follows";
        } else {
            EXPECT_EQ(error, c.Expected) << c.Name;
        }
        EXPECT_TRUE(reply.isEmpty()) << c.Name;
    }
}

TEST_F(PVXRequestTest, HttpAuthenticationIsMetAndOnlyTheSecondResponseCounts)
{
    TPVXTestReply guarded = TPVXTestReply::Entries({QStringLiteral("ok")});
    guarded.DemandAuth = true;
    m_server.SetReply(QStringLiteral("DBFUNCS"), guarded);
    QByteArray reply;
    EXPECT_EQ(Send(m_profile, &reply), QString());
    EXPECT_EQ(reply, QByteArray("1:2:ok"));
    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(requests[1].Header("Authorization"), "Basic " + QByteArray("aUsername:qvrbdummyauth").toBase64());
    EXPECT_EQ(requests[1].Body, requests[0].Body);
}

TEST_F(PVXRequestTest, ProxyCredentialsAreNeverSentInTheClear)
{
    // The test server stands in for a proxy that asks for basic credentials.
    TPVXTestServer proxy;
    TPVXTestReply demand;
    demand.Raw = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                 "Content-Length: 0\r\nConnection: close\r\n\r\n";
    proxy.SetReply(QStringLiteral("IDE_DEFAULT"), demand);
    const QByteArray url = "http://puser:ppass@127.0.0.1:" + QByteArray::number(proxy.Port());
    qputenv("http_proxy", url);
    TServerRecord profile = m_profile;
    profile.Host = QStringLiteral("pvx.example");
    const QString error = Send(profile);
    qunsetenv("http_proxy");
    EXPECT_FALSE(error.isEmpty());
    ASSERT_FALSE(proxy.Requests().empty());
    for (const TPVXTestRequest &request : proxy.Requests())
        EXPECT_FALSE(request.HasHeader("Proxy-Authorization")) << request.Header("Proxy-Authorization").toStdString();
}

TEST_F(PVXRequestTest, UnmetAuthenticationDemandIsPostedOnceMoreInFull)
{
    TPVXTestReply refused;
    refused.Status = 401;
    m_server.SetReply(QStringLiteral("DBFUNCS"), refused);
    EXPECT_EQ(Send(m_profile), QStringLiteral("HTTP/1.1 401 Unauthorized"));
    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Body, requests[0].Body);
    EXPECT_EQ(requests[1].Count, 6);
}

// The password cases use the process's profile list.
class PVXPasswordTest : public PVXRequestTest
{
protected:
    void SetUp() override
    {
        PVXRequestTest::SetUp();
        m_listed = ServerRecordManager()->GetRecord(ServerRecordManager()->Add());
        *m_listed = m_profile;
        m_listed->Name = QStringLiteral("Main");
    }
    void TearDown() override
    {
        ServerRecordManager()->ClearAll();
        TRegistry registry;
        registry.DeleteKey(RemoteServersRegistryKey());
    }
    static QString StoredValue(const QString &name)
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(RemoteServersRegistryKey() + QStringLiteral("Main")))
            return QStringLiteral("<no key>");
        return registry.ReadString(name);
    }

    std::shared_ptr<TServerRecord> m_listed;
};

TEST_F(PVXPasswordTest, RejectedSavedPasswordPromptsResendsAndIsStored)
{
    m_server.SetReplies(QStringLiteral("DBFUNCS"),
                        {TPVXTestReply::Bytes("-100:"), TPVXTestReply::Entries({QStringLiteral("ok")})});
    m_entries = {{QStringLiteral("bob2"), kSecret}};
    QByteArray reply;
    EXPECT_EQ(Send(*m_listed, &reply), QString());
    EXPECT_EQ(reply, QByteArray("1:2:ok"));

    ASSERT_EQ(m_prompts.size(), 1);
    EXPECT_TRUE(m_prompts[0].contains(QStringLiteral("the password saved in the PVX profile is invalid")));
    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Fields.value(4), QStringLiteral("bob2"));
    EXPECT_EQ(requests[1].Password, kSecret);
    EXPECT_EQ(StoredValue(QStringLiteral("QVPassword")), EncodePvxPassword(kSecret));
    EXPECT_EQ(StoredValue(QStringLiteral("QVUsername")), QStringLiteral("bob2"));
    EXPECT_TRUE(m_listed->StoredPasswordRejected);
}

TEST_F(PVXPasswordTest, SitesAndCopiesAreNotWrittenAndPromptAgainAlike)
{
    // A copy of the listed registry profile, as a dialog's connection test
    // makes; then the listed profile as a site.
    TServerRecord copy = *m_listed;
    for (const bool site : {false, true}) {
        m_listed->Origin = site ? soSiteFile : soRegistry;
        TServerRecord &profile = site ? *m_listed : copy;
        m_server.SetReplies(QStringLiteral("DBFUNCS"), {TPVXTestReply::Bytes("-100:"), TPVXTestReply::Bytes("-100:"),
                                                        TPVXTestReply::Entries({QStringLiteral("ok")})});
        m_prompts.clear();
        m_entries = {{QStringLiteral("bob"), QStringLiteral("wrong")},
                     {QStringLiteral("bob"), QStringLiteral("right")}};
        EXPECT_EQ(Send(profile), QString());
        ASSERT_EQ(m_prompts.size(), 2);
        for (const QString &prompt : std::as_const(m_prompts))
            EXPECT_TRUE(prompt.contains(QStringLiteral("the password saved in the PVX profile is invalid")));
        EXPECT_EQ(profile.Password, QStringLiteral("right"));
        EXPECT_EQ(StoredValue(QStringLiteral("QVPassword")), QStringLiteral("<no key>")) << site;
    }
}

TEST_F(PVXPasswordTest, EnteredPasswordRejectedSaysSo)
{
    m_listed->PromptForPassword = true;
    m_server.SetReplies(QStringLiteral("DBFUNCS"),
                        {TPVXTestReply::Bytes("-100:"), TPVXTestReply::Entries({QStringLiteral("ok")})});
    m_entries = {{QStringLiteral("amy"), QStringLiteral("one")},
                 {QStringLiteral("amy"), QStringLiteral("two")},
                 {QStringLiteral("amy"), QStringLiteral("three")}};
    EXPECT_EQ(Send(*m_listed), QString());
    // The probe's prompt, then one after the refusal; the session password
    // serves the probe and the first try.
    ASSERT_EQ(m_prompts.size(), 2);
    EXPECT_TRUE(m_prompts[1].contains(QStringLiteral("the password you entered was invalid")));
    const std::vector<TPVXTestRequest> requests = m_server.Requests(QStringLiteral("DBFUNCS"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Password, QStringLiteral("one"));
    EXPECT_EQ(requests[1].Password, QStringLiteral("two"));
    EXPECT_EQ(requests[1].Fields.value(4), QStringLiteral("amy"));
    EXPECT_EQ(m_listed->Password, QStringLiteral("pw"));
    EXPECT_FALSE(m_listed->StoredPasswordRejected);
}

TEST_F(PVXPasswordTest, CancelDuringTheProbeRaisesAndRestoresTheProfile)
{
    m_listed->PromptForPassword = true;
    EXPECT_THROW(Send(*m_listed), EPVXLogonCancelled);
    EXPECT_EQ(m_prompts.size(), 1);
    EXPECT_EQ(m_listed->RequestDepth, 0);
    EXPECT_FALSE(m_listed->ProbeDone);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_server.Requests().empty());
}

} // namespace
