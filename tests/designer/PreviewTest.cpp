// The preview: where a report's preview URL comes from, the query string
// that carries its parameters, the save question, and the preview window
// against the loopback server in the real main window.

#include "ReportEditingTest.h"

#include "FormGenericDontAskDialog.h"
#include "FormInputBox.h"
#include "FormPreviewReport.h"
#include "FormReportPreviewParams.h"
#include "PVXTestServer.h"
#include "QvTestMain.h"
#include "u_DTDParser.h"
#include "u_DocumentWindows.h"
#include "u_ReportFiles.h"
#include "u_UndoJournal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

// ---------------------------------------------------------------------------
// The URL's derivation

struct TDerivationCase
{
    const char *Name;
    const char *Url;
    const char *FileName;
    const char *Remembered;     // the URL prefix the report remembers
    const char *RememberedRoot; // and its local root
    const char *LocalRoot;
    const char *WebRoot;
    const char *Expected; // the URL afterwards; empty when asked
    // In the table this goes with an empty Expected: a row either yields a URL or asks for one.
    bool Ask;
    bool StoreRoots;
};

// Each row goes through DerivePreviewUrl with two pairs of roots: those the report remembers from
// an earlier preview, and those in the settings now. The result depends on how the two pairs
// differ and on whether the URL and the file lie below them.
TEST(PreviewUrlDerivationTest, FindsMovesKeepsOrAsks)
{
    const TDerivationCase cases[] = {
        {"first URL below the root", "", "/srv/www/sub/r.qvr", "", "", "/srv/www", "http://h/rep/",
         "http://h/rep/sub/r.qvr", false, true},
        {"first URL, root with its slash", "", "/srv/www/sub/r.qvr", "", "", "/srv/www/", "http://h/rep/",
         "http://h/rep/sub/r.qvr", false, true},
        {"first URL, root not clean", "", "/srv/www/sub/r.qvr", "", "", "/srv/./www//", "http://h/rep/",
         "http://h/rep/sub/r.qvr", false, true},
        {"a set URL stays while the prefix does", "http://x/any.qvr", "/srv/www/sub/r.qvr", "http://h/rep/", "/srv/www",
         "/srv/www", "http://h/rep/", "http://x/any.qvr", false, true},
        {"the report's own URL stays", "http://h/rep/sub/r.qvr", "/srv/www/sub/r.qvr", "http://h/rep/", "/srv/www",
         "/srv/www", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"changed prefix moves the URL", "http://old/rep/sub/r.qvr", "/srv/www/sub/r.qvr", "http://old/rep/",
         "/srv/www", "/srv/www", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"changed prefix, root with its slash", "http://old/rep/sub/r.qvr", "/srv/www/sub/r.qvr", "http://old/rep/",
         "/srv/www", "/srv/www/", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"prefix and extension in another case", "HTTP://OLD/REP/sub/R.QVR", "/srv/www/sub/r.qvr", "http://old/rep/",
         "/srv/www", "/srv/www", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"a URL elsewhere is kept", "http://other/page.htm", "/srv/www/sub/r.qvr", "http://old/rep/", "/srv/www",
         "/srv/www", "http://h/rep/", "http://other/page.htm", false, true},
        {"a report file elsewhere is kept", "http://other/r.qvr", "/srv/www/sub/r.qvr", "http://old/rep/", "/srv/www",
         "/srv/www", "http://h/rep/", "http://other/r.qvr", false, true},
        {"an outside report keeps its URL and the old roots", "http://old/rep/r.qvr", "/home/me/r.qvr",
         "http://old/rep/", "/srv/www", "/srv/www", "http://h/rep/", "http://old/rep/r.qvr", false, false},
        {"a copy beside its original gets its own URL", "http://h/rep/sub/r.qvr", "/srv/www/sub/copy of r.qvr",
         "http://h/rep/", "/srv/www", "/srv/www", "http://h/rep/", "http://h/rep/sub/copy of r.qvr", false, true},
        {"a copy in another folder gets its own URL", "HTTP://H/REP/sub/r.QVR", "/srv/www/r.qvr", "http://h/rep/",
         "/srv/www", "/srv/www", "http://h/rep/", "http://h/rep/r.qvr", false, true},
        {"a copy below a moved root gets its own URL", "http://h/rep/sub/r.qvr", "/data/www/sub/r2.qvr",
         "http://h/rep/", "/srv/www", "/data/www", "http://h/rep/", "http://h/rep/sub/r2.qvr", false, true},
        {"a copy below only the remembered root asks", "http://h/rep/sub/r.qvr", "/old/www/r.qvr", "http://h/rep/",
         "/old/www", "/srv/www", "http://h/rep/", "", true, true},
        {"a report outside both roots keeps what may have been typed", "http://h/rep/sub/r.qvr", "/home/me/r.qvr",
         "http://h/rep/", "/srv/www", "/srv/www", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"without a remembered root the URL stays", "http://h/rep/sub/r.qvr", "/srv/www/sub/copy.qvr", "http://h/rep/",
         "", "/srv/www", "http://h/rep/", "http://h/rep/sub/r.qvr", false, true},
        {"an outside report asks", "", "/home/me/r.qvr", "", "", "/srv/www", "http://h/rep/", "", true, true},
        {"a sibling of the root is outside", "", "/srv/www2/r.qvr", "", "", "/srv/www", "http://h/rep/", "", true,
         true},
        {"file paths compare with regard to case", "", "/SRV/www/r.qvr", "", "", "/srv/www", "http://h/rep/", "", true,
         true},
        {"no local root asks", "", "/srv/www/r.qvr", "", "", "", "http://h/rep/", "", true, true},
        {"no URL prefix asks", "", "/srv/www/r.qvr", "", "", "/srv/www", "", "", true, true},
    };
    for (const TDerivationCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both pairs are passed with the local root first and the URL prefix second, although the
        // struct declares the remembered prefix before the remembered root. Swapping them would
        // still compile.
        const TPreviewUrlDerivation derived =
            DerivePreviewUrl(QString::fromUtf8(c.Url), QString::fromUtf8(c.FileName),
                             {QString::fromUtf8(c.RememberedRoot), QString::fromUtf8(c.Remembered)},
                             {QString::fromUtf8(c.LocalRoot), QString::fromUtf8(c.WebRoot)});
        // QString compares null and empty as equal, so a row that asks accepts either as its URL.
        EXPECT_EQ(derived.Url, QString::fromUtf8(c.Expected));
        EXPECT_EQ(derived.Ask, c.Ask);
        EXPECT_EQ(derived.StoreRoots, c.StoreRoots);
    }
}

// ---------------------------------------------------------------------------
// The query string

TEST(PreviewQueryStringTest, TakesOnePairOut)
{
    struct TCase
    {
        const char *Name;
        const char *Url;
        bool Found;
        // The decoded value, empty when the pair is not there.
        const char *Value;
        // What must remain of the URL once the pair is cut out.
        const char *Left;
    };
    // The name matches in either case ("P1" takes "p1=9") but as a whole, so "xp1" and "p1x" stay.
    // Cutting "p1=9" from "?x=1&p1=9&y=2" takes one separator along and leaves "?x=1&y=2"; cut
    // from the end, the "&" before it stays, and a lone pair leaves its "?". Of two pairs with the
    // same name the first goes. Percent codes are decoded as UTF-8, but a "+" stays a plus and
    // does not become a space.
    const TCase cases[] = {
        {"p1", "/r.qvr?p1=9&x=1", true, "9", "/r.qvr?x=1"},
        {"P1", "/r.qvr?x=1&p1=9", true, "9", "/r.qvr?x=1&"},
        {"p1", "/r.qvr?x=1&p1=9&y=2", true, "9", "/r.qvr?x=1&y=2"},
        {"p1", "/r.qvr?xp1=9&p1x=1", false, "", "/r.qvr?xp1=9&p1x=1"},
        {"p1", "/r.qvr", false, "", "/r.qvr"},
        {"p2", "/r.qvr?p2=&x=1", true, "", "/r.qvr?x=1"},
        {"p", "/r?p=a%20b%26c%23d", true, "a b&c#d", "/r?"},
        {"p", "/r?p=%C3%A9+x", true, "\xC3\xA9+x", "/r?"},
        {"a b", "/r?a%20b=1", true, "1", "/r?"},
        {"p", "/r?p=1&p=2", true, "1", "/r?p=2"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " in " + c.Url);
        QString url = QString::fromUtf8(c.Url);
        // A value from before the call must not survive it: the rows without a match expect an
        // empty string, so the function has to clear what it was given.
        QString value = QStringLiteral("stale");
        EXPECT_EQ(TakeQueryParameter(QString::fromUtf8(c.Name), value, url), c.Found);
        EXPECT_EQ(value, QString::fromUtf8(c.Value));
        EXPECT_EQ(url, QString::fromUtf8(c.Left));
    }
}

// The counterpart of the test above: a "?" starts the query, an "&" continues it, and a URL that
// already ends in one of them gets no second. This is what lets a pair be appended to the "?x=1&"
// or "/r?" that TakeQueryParameter leaves behind.
TEST(PreviewQueryStringTest, AppendsEncodedPairsWithOneSeparator)
{
    struct TCase
    {
        const char *Url;
        const char *Name;
        const char *Value;
        const char *Expected;
    };
    // A "+" must travel as "%2B" and a space as "%20", and "&", "#", "=" and "%" are encoded too,
    // or they would split the query or change the value. The "é" becomes its two UTF-8 bytes,
    // "%C3%A9". An empty value still writes "P2=", so the parameter arrives as present but empty.
    const TCase cases[] = {
        {"/r.qvr", "P1", "9", "/r.qvr?P1=9"},
        {"/r.qvr?x=1", "P1", "9", "/r.qvr?x=1&P1=9"},
        {"/r.qvr?", "P1", "9", "/r.qvr?P1=9"},
        {"/r.qvr?x=1&", "P1", "9", "/r.qvr?x=1&P1=9"},
        {"/r.qvr", "P2", "", "/r.qvr?P2="},
        {"/r.qvr", "a b", "a b&c#d+e=f%g \xC3\xA9", "/r.qvr?a%20b=a%20b%26c%23d%2Be%3Df%25g%20%C3%A9"},
    };
    for (const TCase &c : cases) {
        QString url = QString::fromUtf8(c.Url);
        AppendQueryParameter(url, QString::fromUtf8(c.Name), QString::fromUtf8(c.Value));
        EXPECT_EQ(url, QString::fromUtf8(c.Expected)) << c.Url << " " << c.Value;
        // What goes in comes back out.
        QString value;
        // The call cuts the pair out of url again, so the comparison with Expected has to come
        // before it.
        EXPECT_TRUE(TakeQueryParameter(QString::fromUtf8(c.Name), value, url));
        EXPECT_EQ(value, QString::fromUtf8(c.Value));
    }
}

// ---------------------------------------------------------------------------
// The command in the main window

// The page the server renders for the report.
const QByteArray kRenderedPage = "<html><body><p>Rendered by the test server: preview-marker</p></body></html>";

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shows what the browser holds, asked and waited for.
QString PageText(QWebEngineView *view)
{
    // The page answers later through a callback, which may still come after the wait below has
    // given up. The shared pointer keeps the place it writes to alive, and the optional tells "no
    // answer yet" from a page without text.
    auto text = std::make_shared<std::optional<QString>>();
    view->page()->toPlainText([text](const QString &plain) { *text = plain; });
    // After five seconds without an answer the text counts as empty, so a caller that looks for a
    // marker does not find it and may ask again.
    if (!QTest::qWaitFor([&] { return text->has_value(); }, 5000))
        return QString();
    return **text;
}

// Runs the real preview command against a loopback server. SetUp lays out a web root on disk and
// the matching URL prefix, OpenReport puts a report into the window, and RunPreview triggers the
// command and answers its dialogs. The tests then compare the report's attribute, the counters and
// the requests the server received.
class PreviewTest : public test::TReportEditingTest
{
protected:
    // The folder Root/www stands for the prefix ".../rep/", so the report file www/sub/r.qvr is
    // served as "/rep/sub/r.qvr". The second path, "/r.qvr", lies outside that prefix and serves
    // the tests whose URL is typed or written in the report.
    void SetUp() override
    {
        TReportEditingTest::SetUp();
        Root = test::TempFolder();
        ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("/www/sub")));
        ReportFile = Root + QStringLiteral("/www/sub/r.qvr");
        // The prefix needs its closing slash, since the part below the root is appended as it is:
        // "…/rep/" and "sub/r.qvr".
        WebRoot = QStringLiteral("http://127.0.0.1:%1/rep/").arg(Server.Port());
        SetSetting(siLocalWebRoot, QString(Root + QStringLiteral("/www")));
        SetSetting(siWWWWebRoot, WebRoot);
        Server.SetPathReply("/rep/sub/r.qvr", test::TPVXTestReply::Html(kRenderedPage));
        Server.SetPathReply("/r.qvr", test::TPVXTestReply::Html(kRenderedPage));
    }

    void TearDown() override
    {
        // There is no preview window when the test never got as far as showing one.
        if (TfrmPreviewReport *preview = PreviewWindow())
            preview->hide();
        // The save question's switch is a setting that a test may leave on. It is put back here,
        // so that a later test is asked again.
        SetQuestionSwitchedOff(GetSettingName(siPreviewSave), false);
        TReportEditingTest::TearDown();
    }

    // Opens a report of that text under the report file's name.
    void OpenReport(const QString &text, const QString &fileName = QString())
    {
        // Both byte arrays are named variables because Open takes bare pointers into them, which
        // must stay valid for the whole call.
        const QByteArray utf8 = text.toUtf8();
        const QByteArray name = (fileName.isEmpty() ? ReportFile : fileName).toUtf8();
        Open(utf8.constData(), name.constData());
    }

    // Looked up again at each call, since a test may erase the attribute or point Report at
    // another document. Gives null when the element has no such attribute.
    TXMLAttribute *PreviewUrl() const { return OwnAttribute(Report->Element(), QStringLiteral("previewURL")); }

    // The GET requests the server received for that path and query.
    int Gets(const QByteArray &target) const
    {
        // The target is compared as it came over the wire, query and percent codes included: a
        // space in a file name has to be asked for as "%20".
        int count = 0;
        for (const test::TPVXTestRequest &request : Server.Requests())
            count += request.Method == "GET" && request.Target == target;
        return count;
    }
    std::vector<QByteArray> GetTargets() const
    {
        std::vector<QByteArray> targets;
        for (const test::TPVXTestRequest &request : Server.Requests())
            if (request.Method == "GET")
                targets.push_back(request.Target);
        return targets;
    }

    // Runs the preview command, or with byKey presses F12 in the main window.
    // The preview window shows until the server's page is there, then Esc
    // closes it (without waitForPage it closes at once); other modals go to
    // `answer`.
    void RunPreview(const std::function<std::optional<int>(const TModalRequest &)> &answer = nullptr,
                    bool waitForPage = true, bool byKey = false)
    {
        // The responder answers the dialogs the command opens, so it must be in place before the
        // command is triggered below. It lasts until RunPreview returns.
        const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
            if (auto *preview = dynamic_cast<TfrmPreviewReport *>(request.Dialog)) {
                ++PreviewsShown;
                if (!waitForPage)
                    return mrCancel;
                preview->show();
                // Starts the list afresh, so that a URL loaded in an earlier run cannot satisfy
                // the wait below.
                Loaded.clear();
                // The window still exists after the run, so this connection is cut again once the
                // page is there. Otherwise the next run would record each load twice.
                const QMetaObject::Connection spy =
                    QObject::connect(preview->Browser(), &QWebEngineView::loadFinished,
                                     [this, preview](bool) { Loaded << preview->Browser()->url(); });
                // The report's own load, not what the browser showed before.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        // The loading page finishes first and must not end the wait, so the
                        // report's own URL has to be among the finished loads. loadFinished also
                        // reports failed loads, which is why the text of the page is checked as
                        // well.
                        return Loaded.contains(preview->Url()) &&
                               PageText(preview->Browser()).contains(QLatin1String("preview-marker"));
                    },
                    30000));
                QObject::disconnect(spy);
                // A web view hands its keyboard input to an inner widget, its focus proxy. The key
                // goes there, as an author's would; without a proxy it goes to the window.
                QTest::keyClick(preview->Browser()->focusProxy() ? preview->Browser()->focusProxy() : preview,
                                Qt::Key_Escape);
                EXPECT_FALSE(preview->isVisible()) << "Esc closes the preview";
                return preview->result() == QDialog::Rejected ? mrCancel : mrOk;
            }
            if (answer)
                return answer(request);
            // A dialog the test did not expect fails it. It is still answered with Cancel, so the
            // command can finish.
            ADD_FAILURE() << "Unexpected modal " << request.Title.toStdString();
            return mrCancel;
        });
        if (byKey) {
            // The main window's shortcuts act while it is the active window.
            QApplication::setActiveWindow(Window.get());
            QTest::keyClick(Window.get(), Qt::Key_F12);
        } else
            Action("acPreview")->trigger();
    }

    // GoogleTest builds a new fixture for each test, so each starts with its own server and no
    // requests from another.
    test::TPVXTestServer Server;
    QString Root;
    QString ReportFile;
    QString WebRoot;
    // Counts over all runs within one test; the tests that loop over cases set it back to zero or
    // reckon with the sum.
    int PreviewsShown = 0;
    // The URLs whose loads finished during the latest preview that waited for its page, in order.
    QList<QUrl> Loaded;
};

const char *const kPlainReport = R"(<jasperReport name="R">
<detail><band height="50"/></detail>
</jasperReport>)";

TEST_F(PreviewTest, DerivesTheUrlShowsTheServersPageAndRecordsTheUrl)
{
    OpenReport(QString::fromUtf8(kPlainReport));
    // The report's text has no previewURL, yet the opened element has the attribute with an empty
    // value. That empty value is what makes the command derive one.
    ASSERT_NE(PreviewUrl(), nullptr);
    ASSERT_TRUE(PreviewUrl()->Value.isEmpty());
    ASSERT_FALSE(Report->IsModified());

    RunPreview();
    EXPECT_EQ(PreviewsShown, 1);
    const QString url = WebRoot + QStringLiteral("sub/r.qvr");
    EXPECT_EQ(PreviewUrl()->Value, url);
    // The roots used are remembered in the report, so that a later preview can tell whether the
    // settings or the file have moved since.
    EXPECT_EQ(Report->WebRoot, WebRoot);
    EXPECT_EQ(Report->LocalRoot, Root + QStringLiteral("/www"));
    // The loading page first, then the report, asked for once.
    ASSERT_GE(Loaded.size(), 2);
    EXPECT_EQ(Loaded.first(), TfrmPreviewReport::LoadingPage());
    EXPECT_EQ(Loaded.last(), QUrl(url));
    EXPECT_EQ(Gets("/rep/sub/r.qvr"), 1);
    // Afterwards the hidden browser leaves the report.
    QWebEngineView *browser = PreviewWindow()->Browser();
    // The browser goes back to the loading page some time after the window has closed, hence the
    // wait. The count after it shows that leaving did not fetch the report a second time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser->url() == TfrmPreviewReport::LoadingPage(); }, 15000));
    EXPECT_EQ(Gets("/rep/sub/r.qvr"), 1);

    // The URL is no undo step, but the report is no longer the one saved,
    // whichever way undo goes.
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(Report->UndoCount(), 0);
    EXPECT_FALSE(Action("acUndo")->isEnabled());
}

TEST_F(PreviewTest, AReportOutsideTheRootAsksForItsUrlAndKeepsWhatWasTyped)
{
    // This folder is not below Root/www, so no URL can be derived and the command has to ask.
    const QString outside = test::TempFolder() + QStringLiteral("/r.qvr");
    const QString typed = QStringLiteral("http://127.0.0.1:%1/r.qvr").arg(Server.Port());

    // Cancel leaves the report as it was and shows nothing.
    OpenReport(QString::fromUtf8(kPlainReport), outside);
    int asked = 0;
    RunPreview([&](const TModalRequest &request) -> std::optional<int> {
        auto *box = dynamic_cast<TfrmInputBox *>(request.Dialog);
        EXPECT_NE(box, nullptr);
        ++asked;
        return mrCancel;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PreviewsShown, 0);
    EXPECT_TRUE(PreviewUrl()->Value.isEmpty());
    EXPECT_FALSE(Report->IsModified());

    RunPreview([&](const TModalRequest &request) -> std::optional<int> {
        auto *box = dynamic_cast<TfrmInputBox *>(request.Dialog);
        if (!box)
            return mrCancel;
        // The cancelled attempt before left nothing behind, so the box opens empty again.
        EXPECT_TRUE(box->edText->text().isEmpty());
        EXPECT_TRUE(box->windowTitle().startsWith(QLatin1String("Edit : ")));
        EXPECT_EQ(box->HelpTopic(), 48);
        box->edText->setText(typed);
        return mrOk;
    });
    EXPECT_EQ(PreviewsShown, 1);
    EXPECT_EQ(Gets("/r.qvr"), 1);
    EXPECT_EQ(PreviewUrl()->Value, typed);
    // Typed, the URL is a change that closing the report asks about, and no
    // undo step.
    EXPECT_TRUE(Report->IsModified());
    EXPECT_EQ(Report->UndoCount(), 0);
}

TEST_F(PreviewTest, WithoutTheAttributeThePreviewStopsWithAMessage)
{
    OpenReport(QString::fromUtf8(kPlainReport));
    std::vector<TXMLAttribute> &attributes = Report->Element()->Attributes;
    // Erasing needs a valid index, which holds because opening a report supplies this attribute.
    // Pointers to attributes behind it no longer point at the same ones afterwards.
    attributes.erase(attributes.begin() + Report->Element()->IndexOfAttribute(QStringLiteral("previewURL")));
    ASSERT_EQ(PreviewUrl(), nullptr);
    QStringList messages;
    RunPreview([&](const TModalRequest &request) -> std::optional<int> {
        messages << request.Text;
        return mrOk;
    });
    // Comparing the whole list also shows that this message was the one dialog: neither the URL
    // box nor a save question came up.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Unable to find the Test URL attribute.  Preview aborted.")});
    EXPECT_EQ(PreviewsShown, 0);
    EXPECT_TRUE(GetTargets().empty());
}

// P1 defaults to "5", P2 has no default; the report's URL carries p1 and x.
QString ParameterReport(int port)
{
    // The "&amp;" is XML's way to write "&", so the attribute's value reads "?p1=9&x=1" once the
    // report is open.
    return QStringLiteral(R"(<jasperReport name="R" previewURL="http://127.0.0.1:%1/r.qvr?p1=9&amp;x=1">
<parameter name="P1" class="java.lang.String"><defaultValueExpression><![CDATA[5]]></defaultValueExpression></parameter>
<parameter name="P2" class="java.lang.String"/>
<detail><band height="50"/></detail>
</jasperReport>)")
        .arg(port);
}

// For P1 the URL's 9 wins over the default 5. The pair "p1=9" is taken out, leaving "?x=1", and
// the parameters are then appended under their own names: "?x=1&P1=9&P2=". This happens on a copy
// of the address, as the attribute must keep its "?p1=9&x=1".
TEST_F(PreviewTest, ParametersComeFromTheUrlOrTheirDefaultsAndTravelEncoded)
{
    OpenReport(ParameterReport(Server.Port()));
    const QString value = QStringLiteral("a b&c#d+e=f%g \u00e9");
    struct TCase
    {
        const char *Name;
        // An empty string and no value differ here: the first confirms the dialog with P2 left
        // blank, the second cancels it.
        std::optional<QString> P2; // typed into P2's edit; none cancels
        const char *Target;        // the request of the report, none after Cancel
    };
    const TCase cases[] = {
        {"as shown", QString(), "/r.qvr?x=1&P1=9&P2="},
        {"a value with every separator", value, "/r.qvr?x=1&P1=9&P2=a%20b%26c%23d%2Be%3Df%25g%20%C3%A9"},
        {"cancelled", std::nullopt, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The checks below compare the whole list of GET requests, so those of the case before
        // have to go.
        Server.ClearRequests();
        PreviewsShown = 0;
        QStringList shown;
        RunPreview([&](const TModalRequest &request) -> std::optional<int> {
            auto *form = dynamic_cast<TfrmReportPreviewParams *>(request.Dialog);
            if (!form)
                return mrCancel;
            // The texts are noted before the answer is given, so the cancelled case checks what
            // the dialog showed too.
            for (const QLineEdit *edit : form->Edits())
                shown << edit->text();
            if (!c.P2)
                return mrCancel;
            // The edits follow the order of the parameters in the report: 0 is P1, 1 is P2.
            form->Edits().at(1)->setText(*c.P2);
            return mrOk;
        });
        EXPECT_EQ(shown, (QStringList{QStringLiteral("9"), QString()}));
        if (!c.Target) {
            EXPECT_EQ(PreviewsShown, 0);
            EXPECT_TRUE(GetTargets().empty());
            continue;
        }
        ASSERT_EQ(GetTargets(), std::vector<QByteArray>{QByteArray(c.Target)});
        const QByteArray target = GetTargets().front();
        // P2 is the last pair, so everything behind "P2=" is its value. Had an "&" or "#" in it
        // gone unencoded, the round trip below would not give back what was typed.
        const QString arrived = QUrl::fromPercentEncoding(target.mid(target.indexOf("P2=") + 3));
        EXPECT_EQ(arrived, c.P2->isEmpty() ? QString() : *c.P2);
        // The report's own URL keeps its form.
        EXPECT_EQ(PreviewUrl()->Value, QStringLiteral("http://127.0.0.1:%1/r.qvr?p1=9&x=1").arg(Server.Port()));
    }
}

// Yes saves and shows the preview, No shows it without saving, and Cancel stops before either. The
// tick takes effect together with Yes but is dropped with Cancel, as the switch would otherwise
// turn a refusal into silent saving.
TEST_F(PreviewTest, TheSaveQuestionSavesGoesOnOrStopsAndCanBeSwitchedOff)
{
    struct TCase
    {
        const char *Name;
        int Answer;
        bool Tick;
        bool Saved;
        bool Shown;
        bool SwitchedOff;
    };
    const TCase cases[] = {
        {"Yes", mrYes, false, true, true, false},
        {"No", mrNo, false, false, true, false},
        {"Cancel with the tick", mrCancel, true, false, false, false},
        {"Yes with the tick", mrYes, true, true, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The question must be on at the start of each case, or the dialog the case answers would
        // not appear.
        SetQuestionSwitchedOff(GetSettingName(siPreviewSave), false);
        OpenReport(QStringLiteral(R"(<jasperReport name="R" previewURL="http://127.0.0.1:%1/r.qvr">
<detail><band height="50"/></detail></jasperReport>)")
                       .arg(Server.Port()),
                   test::TempFolder() + QStringLiteral("/saved.qvr"));
        // Makes the report differ from its saved state through one undo group. The last case calls
        // it a second time, because the first preview has saved the report by then. A failed
        // ASSERT inside returns from the lambda and not from the test.
        auto modify = [&] {
            Report->BeginUndoGroup(QStringLiteral("Edit"));
            WriteModifyRecord(Report, QStringLiteral("name"), QStringLiteral("R"), QStringLiteral("S"), true, true,
                              true, Report);
            Report->EndUndoGroup();
            ASSERT_TRUE(Report->IsModified());
        };
        modify();
        PreviewsShown = 0;
        int asked = 0;
        RunPreview(
            [&](const TModalRequest &request) -> std::optional<int> {
                auto *question = dynamic_cast<TfrmGenericDontAskDialog *>(request.Dialog);
                if (!question)
                    return mrCancel;
                ++asked;
                // The question has to name the report it is about to save.
                EXPECT_TRUE(request.Text.contains(Report->FileName()));
                question->cbDontAsk->setChecked(c.Tick);
                return c.Answer;
            },
            false);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(!Report->IsModified(), c.Saved);
        // The report was opened from text under a name that has no file yet, so a file there
        // afterwards can be taken as proof of the save.
        EXPECT_EQ(QFileInfo::exists(Report->FileName()), c.Saved);
        EXPECT_EQ(PreviewsShown, c.Shown ? 1 : 0);
        EXPECT_EQ(QuestionSwitchedOff(GetSettingName(siPreviewSave)), c.SwitchedOff);
        if (!c.SwitchedOff)
            continue;
        // Later previews save without a question.
        QFile::remove(Report->FileName());
        modify();
        // Without an answer function a dialog of another kind would fail the test, so this run
        // also shows that the question stays away.
        RunPreview(nullptr, false);
        EXPECT_FALSE(Report->IsModified());
        EXPECT_TRUE(QFileInfo::exists(Report->FileName()));
        // One preview from the answered question and one from this run.
        EXPECT_EQ(PreviewsShown, 2);
    }
}

TEST_F(PreviewTest, AnUntitledReportLeftUntitledByItsSaveAsStopsThePreview)
{
    // A report under this name has no file to save to, so Yes leads on to the Save As dialog.
    OpenReport(QString::fromUtf8(kPlainReport), QString(UntitledReportName));
    QStringList kinds;
    RunPreview([&](const TModalRequest &request) -> std::optional<int> {
        if (dynamic_cast<TfrmGenericDontAskDialog *>(request.Dialog)) {
            kinds << QStringLiteral("question");
            return mrYes;
        }
        // Sorting out the URL box by name proves the order: a command that went on after the
        // cancelled Save As would add "URL" to the list.
        kinds << (dynamic_cast<TfrmInputBox *>(request.Dialog) ? QStringLiteral("URL") : QStringLiteral("other"));
        return mrCancel;
    });
    // The Save As dialog, cancelled; no URL is asked for.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("question"), QStringLiteral("other")}));
    EXPECT_EQ(PreviewsShown, 0);
    EXPECT_TRUE(PreviewUrl()->Value.isEmpty());
}

// A saved report that carries its preview address, opened as the author
// opens it: F12 and Esc leave it unmodified, without an undo step, and its
// file as it was.
TEST_F(PreviewTest, APreviewOfASavedReportWithItsAddressChangesNothing)
{
    OpenReport(QString::fromUtf8(kPlainReport));
    RunPreview();
    // Saved after the first preview, so the file holds the derived address and the next preview
    // has nothing to change.
    ASSERT_TRUE(Window->Areas().Files->SaveReportToFile(ReportFile, Report));
    const QByteArray saved = ReadFile(ReportFile);
    {
        // Answers No to the dialogs that closing may raise. The block ends its life before
        // RunPreview sets up a responder of its own.
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
    }
    ASSERT_TRUE(Window->Areas().Files->OpenReportFile(ReportFile, false, true));
    // Closing the windows ended the document that Report pointed to, so it has to be set to the
    // newly opened one before PreviewUrl() or RunPreview() use it.
    Report = Window->ActiveDocumentReport();
    ASSERT_NE(Report, nullptr);
    ASSERT_EQ(PreviewUrl()->Value, WebRoot + QStringLiteral("sub/r.qvr"));
    ASSERT_FALSE(Report->IsModified());
    const QString text = ComponentText();

    for (int preview = 1; preview <= 2; ++preview) {
        SCOPED_TRACE(preview);
        RunPreview(nullptr, true, true);
        // The preview that put the address into the report counts too: after the first pass here
        // the total is 2, after the second 3. The server's count runs alike.
        EXPECT_EQ(PreviewsShown, preview + 1);
        EXPECT_EQ(Gets("/rep/sub/r.qvr"), preview + 1);
        EXPECT_FALSE(Report->IsModified());
        EXPECT_EQ(Report->UndoCount(), 0);
        EXPECT_FALSE(Action("acUndo")->isEnabled());
        EXPECT_EQ(ComponentText(), text);
        EXPECT_EQ(ReadFile(ReportFile), saved);
    }
}

// A copy of a saved report, made beside it or elsewhere below the web root,
// previews itself: the address its original left in it is derived again
// from the copy's own name. The new address is no undo step, but the report
// is no longer the saved one.
TEST_F(PreviewTest, ACopiedReportPreviewsItselfNotItsOriginal)
{
    OpenReport(QString::fromUtf8(kPlainReport));
    RunPreview();
    ASSERT_TRUE(Window->Areas().Files->SaveReportToFile(ReportFile, Report));
    {
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
    }
    struct TCase
    {
        const char *Copy;
        const char *Served;
    };
    // The first copy lies beside the original, the second one folder up. The spaces of "copy of
    // r.qvr" reach the server as "%20", so the reply is registered under the encoded path.
    const TCase cases[] = {{"/www/sub/copy of r.qvr", "/rep/sub/copy%20of%20r.qvr"}, {"/www/r.qvr", "/rep/r.qvr"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Copy);
        const QString copy = Root + QLatin1String(c.Copy);
        // QFile::copy does not overwrite a file and fails when the target exists.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(ReportFile, copy));
        Server.SetPathReply(c.Served, test::TPVXTestReply::Html(kRenderedPage));
        ASSERT_TRUE(Window->Areas().Files->OpenReportFile(copy, false, true));
        Report = Window->ActiveDocumentReport();
        // The copy still carries its original's address at first, which is the starting point this
        // test needs.
        ASSERT_EQ(PreviewUrl()->Value, WebRoot + QStringLiteral("sub/r.qvr"));

        RunPreview();
        EXPECT_EQ(Gets(c.Served), 1);
        // Dropping the five characters of "/www/" leaves "sub/copy of r.qvr". The attribute keeps
        // the spaces as they are; they are encoded for the request.
        EXPECT_EQ(PreviewUrl()->Value, WebRoot + QString::fromUtf8(c.Copy).mid(5));
        EXPECT_EQ(Report->UndoCount(), 0);
        EXPECT_TRUE(Report->IsModified());
        // Set up after RunPreview, whose own responder has ended by now. The new address left the
        // report modified, so closing it may ask about saving, and No leaves the copy as it is.
        const test::TScopedResponder discard([](const TModalRequest &) -> std::optional<int> { return mrNo; });
        Window->Areas().Documents->CloseAllDocumentWindows();
    }
}

TEST_F(PreviewTest, F12AndEscCloseTheShownWindowAndFireNoShortcut)
{
    OpenReport(QString::fromUtf8(kPlainReport));
    // Written straight into the attribute, so the command finds an address and need not derive or
    // ask for one.
    PreviewUrl()->Value = WebRoot + QStringLiteral("sub/r.qvr");
    int shown = 0;
    // RunPreview closes the window with Esc, so this test brings its own responder to send F12
    // while the preview is still showing.
    const test::TScopedResponder responder([&](const TModalRequest &request) -> std::optional<int> {
        auto *preview = dynamic_cast<TfrmPreviewReport *>(request.Dialog);
        if (!preview)
            return mrCancel;
        ++shown;
        preview->show();
        // F12 is also the main window's preview command: here it only closes.
        QTest::keyClick(Window.get(), Qt::Key_F12);
        EXPECT_FALSE(preview->isVisible());
        return mrCancel;
    });
    Action("acPreview")->trigger();
    // Had F12 also reached the main window's command, a second preview would have come through the
    // responder and the count would be 2.
    EXPECT_EQ(shown, 1);
}

} // namespace
