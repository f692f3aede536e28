// Chart pictures rendered by the loopback test server.

#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "ReportTestSupport.h"
#include "u_ChartSettings.h"
#include "u_CorePVX.h"
#include "u_PVX_Graphing.h"
#include "u_RemoteGraphingProvider.h"
#include "u_Settings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using qv::test::TPVXTestReply;
using qv::test::TPVXTestServer;

namespace {

// The request name under which replies are set and sent requests are looked up.
const QString kGraphing = QStringLiteral("GRAPHING");

QByteArray PngBytes(QSize size, Qt::GlobalColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into the array, so the picture is encoded in memory without a
    // file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// "1:<length>:" and the bytes.
QByteArray OneEntry(const QByteArray &bytes)
{
    // The 1 is the count of entries and the length belongs to the entry after it: the bytes "abc"
    // give "1:3:abc".
    return "1:" + QByteArray::number(bytes.size()) + ':' + bytes;
}

TGraphSeriesList SeriesOf(const QStringList &attributes)
{
    TGraphSeriesList list;
    for (const QString &text : attributes) {
        TGraphSeriesObject series;
        series.SetAttributes(text);
        // The series are named by position, "0", "1" and so on. The local object ends with each
        // turn, so the list needs its own copy.
        AddSeriesCopy(list, QString::number(list.size()), &series);
    }
    return list;
}

// Joins a provider to a loopback server through a shared profile. Each test starts with a good
// reply, a red picture of 10 by 10, and replaces it where it needs another. Dialogs are met by the
// responder, which leaves its counts in m_waitDialogs and m_boxes.
class ChartRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile->Host = QStringLiteral("127.0.0.1");
        m_profile->Port = m_server.Port();
        m_profile->UserName = QStringLiteral("bob");
        m_profile->Password = QStringLiteral("pw");
        m_server.SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        m_server.SetReply(kGraphing, TPVXTestReply::Bytes(OneEntry(PngBytes({10, 10}, Qt::red))));
        m_provider.SetServer(m_profile);
        // This size comes back in the requests as CHARTWIDTH=40 and CHARTHEIGHT=30, and differs
        // from the 10 by 10 of the picture.
        m_label.resize(40, 30);
    }
    // The interval is not held by the fixture, so a test's short value would stay in force for the
    // tests after it.
    void TearDown() override { SetChartRenderWaitInterval(ChartRenderWaitInterval); }

    // The graphing requests' fields before the password.
    std::vector<QStringList> SentFields() const
    {
        std::vector<QStringList> fields;
        for (const auto &request : m_server.Requests(kGraphing))
            fields.push_back(request.Fields.mid(0, request.Fields.size() - 1));
        return fields;
    }

    QSize PictureSize() const { return m_label.pixmap().size(); }

    TPVXTestServer m_server;
    std::shared_ptr<TServerRecord> m_profile = std::make_shared<TServerRecord>();
    TRemoteGraphingProvider m_provider;
    QLabel m_label;
    int m_waitDialogs = 0;
    QStringList m_boxes;
    // Declared last, so it is destroyed first and cannot write to the counters after they are
    // gone. It gives no answer for the wait dialog, which it only counts, and answers any other
    // box with mrOk after noting its text.
    test::TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        if (request.Dialog->inherits("qv::TfrmPVXPleaseWaitDialog")) {
            ++m_waitDialogs;
            return std::nullopt;
        }
        m_boxes << request.Text;
        return mrOk;
    }};
};

TEST_F(ChartRenderTest, RequestCarriesChartSizeSeriesUserAndPassword)
{
    m_provider.RenderChart(&m_label, QStringLiteral("type=bar"), SeriesOf({"serieslabel=A", "serieslabel=B"}));

    const auto requests = m_server.Requests(kGraphing);
    ASSERT_EQ(requests.size(), 1u);
    // The control's size is appended to the chart's attributes, then come the count of series,
    // each series and the user. The last field is compared with itself, so only its presence
    // counts here; the password is checked on its own below.
    EXPECT_EQ(requests[0].Fields, QStringList({"GRAPH", "type=bar;CHARTHEIGHT=30;CHARTWIDTH=40", "2", "serieslabel=A",
                                               "serieslabel=B", "bob", requests[0].Fields.last()}));
    EXPECT_EQ(requests[0].Password, QStringLiteral("pw"));
    EXPECT_EQ(PictureSize(), QSize(10, 10));
    EXPECT_EQ(m_label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(ChartRenderBusy());
}

TEST_F(ChartRenderTest, WithoutControlNoSizeIsSentAndAnEmptyListSendsZero)
{
    m_provider.RenderChart(nullptr, QStringLiteral("type=pie"), {});
    EXPECT_EQ(SentFields(), (std::vector<QStringList>{{"GRAPH", "type=pie", "0", "bob"}}));
}

TEST_F(ChartRenderTest, RequestServerGraphGivesTheFirstEntrysBytes)
{
    const QByteArray png = PngBytes({10, 10}, Qt::blue);
    // Two entries, of which the second, "xy", must be ignored. PNG data may contain a colon
    // itself, so the entry has to be cut by its length and not by a separator.
    m_server.SetReply(kGraphing, TPVXTestReply::Bytes("2:" + QByteArray::number(png.size()) + ':' + png + "2:xy"));
    QString error;
    QByteArray bytes;
    EXPECT_TRUE(RequestServerGraph(*m_profile, nullptr, QStringLiteral("a=1"), error, bytes, {"s=1"}));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(bytes, png);
}

TEST_F(ChartRenderTest, BadRepliesKeepTheOldPictureSilently)
{
    struct TCase
    {
        const char *Name;
        TPVXTestReply Reply;
        int Boxes;
    };
    TPVXTestReply dropped;
    dropped.Drop = true;
    // The lengths are tested from several sides: zero, 999 with only three bytes present, and no
    // number at all. Of the two negative codes, -1 raises no box and -7 raises one.
    const TCase cases[] = {
        {"no entries", TPVXTestReply::Bytes("0:"), 0},
        {"empty entry", TPVXTestReply::Bytes("1:0:"), 0},
        {"short entry", TPVXTestReply::Bytes("1:999:abc"), 0},
        {"length no number", TPVXTestReply::Bytes("1:x:"), 0},
        {"no PNG", TPVXTestReply::Bytes(OneEntry("not a picture at all")), 0},
        {"server error", TPVXTestReply::Bytes("-1:Err"), 0},
        {"unknown code", TPVXTestReply::Bytes("-7:Odd"), 1},
        {"dropped", dropped, 0},
        {"HTTP error", TPVXTestReply{"", 500}, 0},
    };
    for (const TCase &c : cases) {
        // A 3 by 3 picture cannot be mistaken for the server's 10 by 10, so its size alone shows
        // whether it was replaced.
        QPixmap old(3, 3);
        old.fill(Qt::green);
        m_label.setPixmap(old);
        // The list belongs to the fixture and would carry the boxes of earlier cases into this
        // count.
        m_boxes.clear();
        m_server.SetReply(kGraphing, c.Reply);
        EXPECT_NO_THROW(m_provider.RenderChart(&m_label, QString(), {})) << c.Name;
        EXPECT_EQ(PictureSize(), QSize(3, 3)) << c.Name;
        EXPECT_EQ(m_boxes.size(), c.Boxes) << c.Name;
        // The busy mark must be released after a failure too, or the next case's render would wait
        // for one that has already ended.
        EXPECT_FALSE(ChartRenderBusy()) << c.Name;
    }
}

TEST_F(ChartRenderTest, NoProfileOrNoHostSendsNothing)
{
    // A copy, so that clearing the host leaves the fixture's profile as it was.
    const std::shared_ptr<TServerRecord> hostless = std::make_shared<TServerRecord>(*m_profile);
    hostless->Host.clear();
    for (const std::shared_ptr<TServerRecord> &profile : {std::shared_ptr<TServerRecord>(), hostless}) {
        m_provider.SetServer(profile);
        m_provider.RenderChart(&m_label, QString(), {});
    }
    // A profile deleted after it was set counts as none.
    auto deleted = std::make_shared<TServerRecord>(*m_profile);
    m_provider.SetServer(deleted);
    // The test gives up its own pointer. The record is deleted only if the provider has not kept
    // it alive.
    deleted.reset();
    m_provider.RenderChart(&m_label, QString(), {});

    // Asked without a name, so it covers requests of all kinds and not just the graphing ones.
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_TRUE(m_label.pixmap().isNull());
    EXPECT_FALSE(ChartRenderBusy());
}

TEST_F(ChartRenderTest, ControlDeletedDuringADelayedReplyIsLeftAlone)
{
    TPVXTestReply slow = TPVXTestReply::Bytes(OneEntry(PngBytes({10, 10}, Qt::red)));
    slow.DelayMs = 3000; // well after the deletion, also on a loaded machine
    m_server.SetReply(kGraphing, slow);
    auto *label = new QLabel;
    label->resize(20, 20);
    // Events still run while the render waits for its reply, so the timer can delete the label in
    // the middle of it. The pointer is captured by reference so that it can be set to null.
    QTimer::singleShot(900, [&label] {
        delete label;
        label = nullptr;
    });
    m_provider.RenderChart(label, QString(), {});
    // Null here proves that the deletion happened before RenderChart returned.
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(m_waitDialogs, 1);
    EXPECT_EQ(m_server.Requests(kGraphing).size(), 1u);
}

TEST_F(ChartRenderTest, RenderWaitsForTheOneRunningAndGivesUpAfterTheLimit)
{
    SetChartRenderWaitInterval(10);
    // Ends while the second render waits: that one runs after it.
    std::optional<TChartRenderBusy> running(std::in_place);
    // Fires after about five waiting steps of 10 ms, so the render finds the other one running
    // first and free later.
    QTimer::singleShot(50, [&running] { running.reset(); });
    m_provider.RenderChart(&m_label, QString(), {});
    EXPECT_EQ(PictureSize(), QSize(10, 10));
    EXPECT_EQ(m_server.Requests(kGraphing).size(), 1u);

    // Never ends: the render gives up after the last step, silently.
    m_label.clear();
    running.emplace();
    QElapsedTimer clock;
    clock.start();
    m_provider.RenderChart(&m_label, QString(), {});
    // The render must have waited out all its steps of 10 ms each. Only the lower bound is fixed,
    // as a loaded machine may take longer.
    EXPECT_GE(clock.elapsed(), ChartRenderWaitSteps * 10);
    EXPECT_TRUE(m_label.pixmap().isNull());
    EXPECT_EQ(m_server.Requests(kGraphing).size(), 1u);
    EXPECT_TRUE(m_boxes.isEmpty());
    // The mark belongs to the object above, which still exists. Giving up must not clear it.
    EXPECT_TRUE(ChartRenderBusy());
}

TEST_F(ChartRenderTest, RenderStartedInsideAnotherRendersRequestGivesUp)
{
    SetChartRenderWaitInterval(10);
    TPVXTestReply slow = TPVXTestReply::Bytes(OneEntry(PngBytes({10, 10}, Qt::red)));
    // The reply takes 1200 ms, so the timer at 900 ms starts the inner render while the outer one
    // is still waiting.
    slow.DelayMs = 1200;
    m_server.SetReply(kGraphing, slow);
    QLabel inner;
    // The inner render runs on top of the outer one's call, which cannot finish until the inner
    // returns. Waiting for it could never succeed, so only the limit on the waiting steps ends it,
    // and the outer render then completes.
    QTimer::singleShot(900, [&] { m_provider.RenderChart(&inner, QString(), {}); });
    m_provider.RenderChart(&m_label, QString(), {});
    EXPECT_EQ(PictureSize(), QSize(10, 10));
    EXPECT_TRUE(inner.pixmap().isNull());
    EXPECT_EQ(m_server.Requests(kGraphing).size(), 1u);
    EXPECT_FALSE(ChartRenderBusy());
}

// The model's chart refresh, through the renderer the registry's factory
// makes, on the profile preference DefaultPVXServer names.
class ChartQueueRenderTest : public qv::test::ReportFixture
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the graphing registration exists only
        // while the report fixture does.
        ReportFixture::SetUp();
        InitialiseRemoteGraphing();
        // Two servers that differ only in the colour they send, so the chart's colour tells which
        // one was asked.
        for (const auto &[name, server] : {std::pair{"Red", &m_red}, std::pair{"Blue", &m_blue}}) {
            const std::shared_ptr<TServerRecord> profile =
                ServerRecordManager()->GetRecord(ServerRecordManager()->Add());
            profile->Name = QLatin1String(name);
            profile->Host = QStringLiteral("127.0.0.1");
            profile->Port = server->Port();
            server->SetReply(QStringLiteral("IDE_DEFAULT"), TPVXTestReply::Probe(7));
        }
        m_red.SetReply(kGraphing, TPVXTestReply::Bytes(OneEntry(PngBytes({10, 10}, Qt::red))));
        m_blue.SetReply(kGraphing, TPVXTestReply::Bytes(OneEntry(PngBytes({10, 10}, Qt::blue))));
    }
    void TearDown() override
    {
        FinaliseRemoteGraphing();
        // The record manager is not part of the fixture, so profiles left in it would reach the
        // next test.
        ServerRecordManager()->ClearAll();
        ReportFixture::TearDown();
    }

    TPVXTestServer m_red;
    TPVXTestServer m_blue;
};

TEST_F(ChartQueueRenderTest, ChartShowsTheServersPictureAndFollowsTheServerPreference)
{
    TReportGraph *chart = Make<TReportGraph>();
    chart->SetBounds(0, 0, 60, 40);
    chart->ChartAttributes = QStringLiteral("type=bar");
    TGraphSeriesObject series;
    series.SetAttributes(QStringLiteral("serieslabel=S"));
    AddSeriesCopy(chart->Series, QStringLiteral("S"), &series);

    SetSetting(siDefaultPVXServer, QStringLiteral("Red"));
    RefreshChartImage(chart);
    // The middle of the 60 by 40 chart. A 10 by 10 picture put unscaled in the top left corner
    // would not reach this pixel.
    EXPECT_EQ(chart->Image().pixelColor(30, 20), QColor(Qt::red));
    const auto requests = m_red.Requests(kGraphing);
    ASSERT_EQ(requests.size(), 1u);
    // The size comes from the chart's bounds. The fields after the series are left out of the
    // comparison.
    EXPECT_EQ(requests[0].Fields.mid(0, 4),
              QStringList({"GRAPH", "type=bar;CHARTHEIGHT=40;CHARTWIDTH=60", "1", "serieslabel=S"}));

    SetSetting(siDefaultPVXServer, QStringLiteral("Blue"));
    RefreshChartImage(chart);
    EXPECT_EQ(chart->Image().pixelColor(30, 20), QColor(Qt::blue));

    // No profile has this name, so there is no server to ask. The chart turns white rather than
    // keeping the blue picture.
    SetSetting(siDefaultPVXServer, QStringLiteral("Nobody"));
    RefreshChartImage(chart);
    EXPECT_EQ(chart->Image().pixelColor(30, 20), QColor(Qt::white));
}

} // namespace
