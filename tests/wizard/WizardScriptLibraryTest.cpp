// The script library's functions called from a wizard window's engine, as
// the wizard files call them.

#include "FormWizardTemplate.h"
#include "QvTestMain.h"
#include "u_CorePVX.h"
#include "u_FileUtils.h"
#include "u_MeasurementUnit.h"
#include "u_QVReport.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_WizardScriptApi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A wizard window with one page of the markup; every message answered by
// Answer (OK when unset) and kept in Shown.
class ScriptLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form = CreateForm<TfrmWizardTemplate>();
        QDir().mkpath(Folder);
    }
    void TearDown() override
    {
        SharedRegistry().OnGetActiveReport = nullptr;
        ResetSettingsToDefaults();
    }

    void Page(const QString &markup)
    {
        const QString file = Folder + QStringLiteral("/Page.crw");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[Page]\n<PAGE>%1</PAGE>\n").arg(markup).toUtf8());
        out.close();
        Form->WizardFiles = {file};
        Form->BuildWizardPage(file, QStringLiteral("Page"), nullptr, false);
        for (QWidget *control : Form->PageControls(Form->nbWizard->widget(0)))
            Form->psWizard.Publish(control);
    }

    // The value of the script as JavaScript writes it.
    QString Eval(const QString &script) { return Form->psWizard.Engine().evaluate(script).toString(); }

    std::unique_ptr<TfrmWizardTemplate> Form;
    QStringList Shown;
    std::function<int(const TModalRequest &)> Answer;
    const QString Folder = test::TempFolder() + QLatin1Char('/') +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());

private:
    test::TScopedResponder m_responder{[this](const TModalRequest &request) -> std::optional<int> {
        Shown << request.Text;
        return Answer ? Answer(request) : int(mrOk);
    }};
};

} // namespace

TEST_F(ScriptLibrary, PreferencesAreReadAndWrittenByKind)
{
    int changes = 0;
    SetSettingChangeHandler(siLocalWebRoot, [&](const QVariant &) { ++changes; });
    GlobalMeasurementUnit = muMetric;
    SetSetting(siDefaultPVXServer, QStringLiteral("Office"));
    SetSetting(siWWWWebRoot, QStringLiteral("http://example.invalid/"));
    SetSetting(siDefaultPageHeight, 842);
    SetSetting(siDefaultPageWidth, 595);
    const struct
    {
        const char *Script;
        const char *Expected;
    } cases[] = {
        {"GetPreference(pvMeasurement)", "1"},
        {"GetPreference(pvPVXServer)", "Office"},
        {"'[' + GetPreference(pvLocalWebRoot) + ']'", "[]"},
        {"GetPreference(pvWWWWebRoot)", "http://example.invalid/"},
        {"GetPreference(pvPageHeight) + 1", "843"},
        {"GetPreference(pvPageWidth)", "595"},
        {"'[' + GetPreference(7) + ']'", "[]"},
        {"typeof GetPreference()", "undefined"},
        {"SetPreference(pvLocalWebRoot, '  /srv/web  '); GetPreference(pvLocalWebRoot)", "/srv/web/"},
        {"SetPreference(pvLocalWebRoot, '/srv/web/'); GetPreference(pvLocalWebRoot)", "/srv/web/"},
        {"SetPreference(pvWWWWebRoot, ' http://host/app '); GetPreference(pvWWWWebRoot)", "http://host/app/"},
        {"SetPreference(pvWWWWebRoot, '  '); '[' + GetPreference(pvWWWWebRoot) + ']'", "[]"},
        {"SetPreference(pvMeasurement, 2); GetPreference(pvMeasurement)", "2"},
        {"SetPreference(pvPageHeight, '1000'); GetPreference(pvPageHeight)", "1000"},
        {"SetPreference(pvPageWidth, 612); GetPreference(pvPageWidth)", "612"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.Expected)) << c.Script;
    EXPECT_EQ(GlobalMeasurementUnit, muDPI);
    EXPECT_EQ(GetSetting(siLocalWebRoot).toString(), QLatin1String("/srv/web/"));
    // Stored once through the setting, whose handler ran for the change.
    EXPECT_EQ(changes, 1);
    SetSettingChangeHandler(siLocalWebRoot, nullptr);
}

TEST_F(ScriptLibrary, ChoosingTheServerCopiesAKnownProfile)
{
    TServerRecordManager &manager = *ServerRecordManager();
    const std::shared_ptr<TServerRecord> profile = manager.GetRecord(manager.Add());
    profile->Name = QStringLiteral("Staging");
    profile->Host = QStringLiteral("staging.example");
    profile->UserName = QStringLiteral("ada");
    profile->Password = QStringLiteral("s3cret");
    profile->Port = 8443;
    profile->IsSecure = true;
    int changes = 0;
    SetSettingChangeHandler(siDefaultPVXServer, [&](const QVariant &) { ++changes; });
    TSharedRegistry &registry = SharedRegistry();
    registry.PreferredServerHost = QStringLiteral("old.example");
    registry.PreferredServerPort = 8500;

    Eval(QStringLiteral("SetPreference(pvPVXServer, 'Nobody')"));
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QLatin1String("Nobody"));
    EXPECT_EQ(registry.PreferredServerHost, QLatin1String("old.example"));
    EXPECT_EQ(registry.PreferredServerPort, 8500);
    EXPECT_EQ(changes, 1);

    Eval(QStringLiteral("SetPreference(pvPVXServer, 'Staging')"));
    EXPECT_EQ(GetSetting(siDefaultPVXServer).toString(), QLatin1String("Staging"));
    EXPECT_EQ(registry.PreferredServerHost, QLatin1String("staging.example"));
    EXPECT_EQ(registry.PreferredServerUser, QLatin1String("ada"));
    EXPECT_EQ(registry.PreferredServerPassword, QLatin1String("s3cret"));
    EXPECT_EQ(registry.PreferredServerPort, 8443);
    EXPECT_TRUE(registry.PreferredServerSecure);
    EXPECT_EQ(changes, 2);

    // The profile a combo box shows gives its address and port.
    Page(QStringLiteral("<PVXCOMBOBOX NAME=server/>"));
    EXPECT_EQ(Eval(QStringLiteral("SERVER.CurrentServer = 'Staging'; GetPVXServerAddress(SERVER) + ':' + "
                                  "GetPVXPort('server')")),
              QLatin1String("staging.example:8443"));
    profile->Name = QStringLiteral("Renamed");
    EXPECT_EQ(Eval(QStringLiteral("'[' + GetPVXServerAddress(SERVER) + '][' + GetPVXPort(SERVER) + ']'")),
              QLatin1String("[][]"));
    SetSettingChangeHandler(siDefaultPVXServer, nullptr);
    manager.ClearAll();
}

TEST_F(ScriptLibrary, ReportNamesFollowTheActiveReport)
{
    const struct
    {
        const char *Name;
        const char *Expected;
    } names[] = {
        {"sales", "/reports/q1/sales.qvr"},
        {"s", "/reports/q1/s.qvr"},
        {"sub/sales.xml", "/reports/q1/sub/sales.xml"},
        {"sales.", "/reports/q1/sales.qvr"},
        {"/elsewhere/x", "/elsewhere/x.qvr"},
        {"/elsewhere/x.qvr", "/elsewhere/x.qvr"},
        {"", ""},
    };
    for (const auto &c : names)
        EXPECT_EQ(FullyQualifiedReportName(QLatin1String(c.Name), QStringLiteral("/reports/q1/main.qvr")),
                  QLatin1String(c.Expected))
            << c.Name;

    // Without an active report names stand.
    const struct
    {
        const char *Script;
        const char *WithoutReport;
        const char *WithReport;
    } cases[] = {
        {"GetFullyQualfiedQVRName('sales')", "sales", "/reports/q1/sales.qvr"},
        {"'[' + GetFullyQualfiedQVRName('') + ']'", "[]", "[]"},
        {"GetRelativeName('/reports/q1/sub/a.qvr')", "/reports/q1/sub/a.qvr", "sub/a.qvr"},
        {"GetRelativeName('/Reports/q1/a.qvr')", "/Reports/q1/a.qvr", "/Reports/q1/a.qvr"},
        {"'[' + ActiveReportFileName() + '|' + GetActiveReportFileName() + ']'", "[|]",
         "[/reports/q1/main.qvr|/reports/q1/main.qvr]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.WithoutReport)) << c.Script;
    QWidget window;
    window.setWindowTitle(QStringLiteral("main.qvr"));
    const auto owned = std::make_unique<TQVReport>(nullptr);
    TQVReport *report = owned.get();
    report->setParent(&window);
    report->SetFileName(QStringLiteral("/reports/q1/main.qvr"));
    SharedRegistry().OnGetActiveReport = [report] { return report; };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QLatin1String(c.Script)), QLatin1String(c.WithReport)) << c.Script;

    Eval(QStringLiteral("SetActiveReportFileName('/reports/q2/copy.qvr')"));
    EXPECT_EQ(report->FileName(), QLatin1String("/reports/q2/copy.qvr"));
    EXPECT_EQ(window.windowTitle(), QLatin1String("/reports/q2/copy.qvr *"));
}

TEST_F(ScriptLibrary, ValidatingAFileNameAsksBeforeOverwriting)
{
    const QString existing = Folder + QStringLiteral("/existing.qvr");
    const QString locked = Folder + QStringLiteral("/locked.qvr");
    for (const QString &file : {existing, locked}) {
        QFile::remove(file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The message box shows "\r\r" as a blank line.
    const QString question = QStringLiteral("The file you are trying to save (%1) already exists.\n\nDo you want to "
                                            "overwrite it?");
    const QString readOnly = QStringLiteral("The file you are trying to save (%1) is read-only and cannot be "
                                            "overwritten.  Please choose a different file name.");
    const struct
    {
        QString File;
        int Answer;
        int Expected;
        QStringList Messages;
    } cases[] = {
        {Folder + QStringLiteral("/missing.qvr"), mrNo, 1, {}},
        {existing, mrYes, 1, {question.arg(existing)}},
        {existing, mrNo, 0, {question.arg(existing)}},
        {locked, mrYes, 0, {question.arg(locked), readOnly.arg(locked)}},
    };
    for (const auto &c : cases) {
        Shown.clear();
        Answer = [&c](const TModalRequest &) { return c.Answer; };
        EXPECT_EQ(Eval(QStringLiteral("ValidateFileName('%1')").arg(c.File)), QString::number(c.Expected))
            << c.File.toStdString();
        EXPECT_EQ(Shown, c.Messages) << c.File.toStdString();
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ScriptLibrary, ControlFunctionsFocusSaveShowAndCopyPictures)
{
    Page(QStringLiteral("<EDITBOX NAME=first/><EDITBOX NAME=second/><CODEEDITOR NAME=code TEXT=\"select 'é'/nfrom t\"/>"
                        "<IMAGE NAME=source WIDTH=20 HEIGHT=10/><IMAGE NAME=target WIDTH=40 HEIGHT=30/>"));
    Form->show();
    QApplication::setActiveWindow(Form.get());
    Eval(QStringLiteral("SetFocusControl('second')"));
    EXPECT_TRUE(Form->FindWizardControl(QStringLiteral("SECOND"))->hasFocus());
    Eval(QStringLiteral("SetFocusControl(FIRST)"));
    EXPECT_TRUE(Form->FindWizardControl(QStringLiteral("FIRST"))->hasFocus());

    const QString saved = Folder + QStringLiteral("/new/folder/query.sql");
    QDir(Folder + QStringLiteral("/new")).removeRecursively();
    Eval(QStringLiteral("SaveCodeEditorText('code', '%1'); SaveCodeEditorText(FIRST, '%1.txt');").arg(saved));
    EXPECT_EQ(ReadFileBytes(saved), QStringLiteral("select 'é'\nfrom t").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(saved + QStringLiteral(".txt")));

    Eval(QStringLiteral("LocalizedShowMessage('First line\\r\\rAfter a blank line')"));
    EXPECT_EQ(Shown, QStringList(QStringLiteral("First line\n\nAfter a blank line")));

    auto *source = qobject_cast<QLabel *>(Form->FindWizardControl(QStringLiteral("SOURCE")));
    auto *target = qobject_cast<QLabel *>(Form->FindWizardControl(QStringLiteral("TARGET")));
    QPixmap red(2, 2);
    red.fill(Qt::red);
    source->setPixmap(red);
    Eval(QStringLiteral("AssignImage(SOURCE, TARGET)"));
    const QImage stretched = target->pixmap().toImage();
    EXPECT_EQ(stretched.size(), QSize(40, 30));
    EXPECT_EQ(stretched.pixelColor(39, 29), QColor(Qt::red));
    Eval(QStringLiteral("AssignImage(SOURCE, TARGET, false)"));
    EXPECT_EQ(target->pixmap().size(), QSize(2, 2));
}
