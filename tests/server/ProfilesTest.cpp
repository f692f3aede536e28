#include "QvTestMain.h"
#include "u_CorePVX.h"
#include "u_PVXPasswordSupport.h"
#include "u_Paths.h"
#include "u_Registry.h"
#include "u_SharedRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QString ProfileKey(const QString &name)
{
    return RemoteServersRegistryKey() + name;
}

QByteArray UserRegistryFile()
{
    QFile file(RegistryFilePath(HKEY_CURRENT_USER));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ServerProfilesTest : public ::testing::Test
{
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        ServerRecordManager()->ClearAll();
        TRegistry registry;
        registry.DeleteKey(RemoteServersRegistryKey());
        QDir(ProgramFilesFolder()).removeRecursively();
    }

    // A profile key as another program may have left it.
    static void WriteKey(const QString &name, const std::function<void(TRegistry &)> &values)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ProfileKey(name), true));
        values(registry);
        registry.CloseKey();
    }

    static void WriteSiteFile(const QString &relativePath, const QByteArray &xml)
    {
        const QString path = ProgramFilesFolder() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    static std::vector<std::shared_ptr<TServerRecord>> Loaded(TServerRecordManager &manager)
    {
        manager.LoadProfiles();
        std::vector<std::shared_ptr<TServerRecord>> records;
        for (int i = 0; i < manager.Count(); ++i)
            records.push_back(manager.GetRecord(i));
        return records;
    }
};

TEST_F(ServerProfilesTest, SaveWritesElevenTypedValuesAndReloads)
{
    TServerRecordManager manager;
    TServerRecord &record = *manager.GetRecord(manager.Add());
    record.Name = QString::fromUtf8("Caf\xC3\xA9 Server");
    record.UserName = QString::fromUtf8("\xC3\xA9va");
    record.Password = QString::fromUtf8("p\xE2\x82\xACss");
    record.PromptForPassword = true;
    record.ContextRoot = QStringLiteral("app");
    record.Host = QStringLiteral("db.example");
    record.Port = 8500;
    record.IsSecure = true;
    manager.SaveProfile(0);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(ProfileKey(record.Name)));
    EXPECT_EQ(registry.GetValueNames(), QStringList({"Type", "QVUsername", "QVPassword", "ContextRoot", "Host", "Port",
                                                     "PasswordPrompt", "IsSecure", "Root", "Username", "Password"}));
    for (const QString &name : registry.GetValueNames()) {
        const bool integer = name == QLatin1String("Port") || name == QLatin1String("PasswordPrompt");
        EXPECT_EQ(registry.GetDataType(name), integer ? TRegDataType::rdInteger : TRegDataType::rdString)
            << name.toStdString();
    }
    EXPECT_EQ(registry.ReadString(QStringLiteral("Type")), QStringLiteral("pvx"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("QVPassword")), EncodePvxPassword(record.Password));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("PasswordPrompt")), 1);
    EXPECT_EQ(registry.ReadString(QStringLiteral("IsSecure")), QStringLiteral("1"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Password")), QString());
    registry.CloseKey();
    // The file holds scrambled passwords: the user's alone.
    EXPECT_EQ(QFileInfo(RegistryFilePath(HKEY_CURRENT_USER)).permissions() & 0x0077, QFileDevice::Permissions());

    TServerRecordManager reloaded;
    const auto records = Loaded(reloaded);
    ASSERT_EQ(records.size(), 1u);
    const TServerRecord &back = *records[0];
    EXPECT_EQ(back.Name, record.Name);
    EXPECT_EQ(back.UserName, record.UserName);
    EXPECT_EQ(back.Password, record.Password);
    EXPECT_EQ(back.PromptForPassword, true);
    EXPECT_EQ(back.ContextRoot, record.ContextRoot);
    EXPECT_EQ(back.Host, record.Host);
    EXPECT_EQ(back.Port, 8500);
    EXPECT_EQ(back.IsSecure, true);
    EXPECT_EQ(back.Origin, soRegistry);
    EXPECT_EQ(back.ServerType, stPVX);
}

TEST_F(ServerProfilesTest, ReaderRules)
{
    WriteKey(QStringLiteral("beta"), [](TRegistry &r) {
        r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx"));
        r.WriteString(QStringLiteral("IsSecure"), QString());
    });
    WriteKey(QStringLiteral("Alpha"),
             [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx")); });
    WriteKey(QStringLiteral("  "), [](TRegistry &r) {
        r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx"));
        r.WriteString(QStringLiteral("IsSecure"), QStringLiteral("0"));
    });
    WriteKey(QStringLiteral("Upper"),
             [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("PVX")); });
    WriteKey(QStringLiteral("Untyped"),
             [](TRegistry &r) { r.WriteString(QStringLiteral("Host"), QStringLiteral("h")); });
    WriteKey(QStringLiteral("ftp"), [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("ftp")); });

    TServerRecordManager manager;
    const auto records = Loaded(manager);
    ASSERT_EQ(records.size(), 3u);
    // Listed as the platform lists subkeys: alphabetically, ignoring case.
    EXPECT_EQ(records[0]->Name, QStringLiteral("  "));
    EXPECT_EQ(records[1]->Name, QStringLiteral("Alpha"));
    EXPECT_EQ(records[2]->Name, QStringLiteral("beta"));
    EXPECT_FALSE(records[0]->IsSecure);
    EXPECT_FALSE(records[1]->IsSecure); // missing
    EXPECT_TRUE(records[2]->IsSecure);  // empty
    EXPECT_EQ(records[1]->Port, 80);
    EXPECT_FALSE(records[1]->PromptForPassword);
    manager.ClearAll();
}

TEST_F(ServerProfilesTest, BadValuesReadAsMissingAndTheRestStillLoads)
{
    WriteKey(QStringLiteral("Bad"), [](TRegistry &r) {
        r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx"));
        r.WriteString(QStringLiteral("QVUsername"), QStringLiteral("bob"));
        r.WriteString(QStringLiteral("QVPassword"), QStringLiteral("XYZ"));
        r.WriteInteger(QStringLiteral("Host"), 5);
        r.WriteString(QStringLiteral("Port"), QStringLiteral("8500"));
        r.WriteString(QStringLiteral("PasswordPrompt"), QStringLiteral("1"));
        r.WriteInteger(QStringLiteral("IsSecure"), 1);
        r.WriteString(QStringLiteral("ContextRoot"), QStringLiteral("app"));
    });
    WriteKey(QStringLiteral("Good"), [](TRegistry &r) {
        r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx"));
        r.WriteString(QStringLiteral("QVPassword"), EncodePvxPassword(QStringLiteral("pw")));
    });

    TServerRecordManager manager;
    const auto records = Loaded(manager);
    ASSERT_EQ(records.size(), 2u);
    const TServerRecord &bad = *records[0];
    EXPECT_EQ(bad.UserName, QStringLiteral("bob"));
    EXPECT_EQ(bad.Password, QString());
    EXPECT_EQ(bad.Host, QString());
    EXPECT_EQ(bad.Port, 80);
    EXPECT_FALSE(bad.PromptForPassword);
    EXPECT_FALSE(bad.IsSecure);
    EXPECT_EQ(bad.ContextRoot, QStringLiteral("app"));
    EXPECT_EQ(records[1]->Password, QStringLiteral("pw"));
    manager.ClearAll();
}

TEST_F(ServerProfilesTest, ProfilesWithoutAKeyOfTheirOwnTouchNoOtherKey)
{
    WriteKey(QStringLiteral("One"), [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx")); });
    WriteKey(QStringLiteral("a"), [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx")); });
    WriteKey(QStringLiteral("a\\b"), [](TRegistry &r) { r.WriteString(QStringLiteral("Host"), QStringLiteral("h")); });
    const QByteArray before = UserRegistryFile();

    for (const char *name : {static_cast<const char *>(nullptr), "", "a\\b"}) {
        TServerRecordManager manager;
        const int index = manager.Add();
        if (name)
            manager.GetRecord(index)->Name = QString::fromUtf8(name);
        manager.GetRecord(index)->Host = QStringLiteral("elsewhere");
        manager.SaveProfile(index);
        manager.Delete(index);
        EXPECT_EQ(manager.Count(), 0);
        EXPECT_EQ(UserRegistryFile(), before) << (name ? name : "unnamed");
    }
}

TEST_F(ServerProfilesTest, DeleteRemovesTheKeyAndHoldersSeeNone)
{
    TServerRecordManager manager;
    for (const char *name : {"First", "Second"})
        manager.GetRecord(manager.Add())->Name = QString::fromUtf8(name);
    manager.SaveAll();
    const std::weak_ptr<TServerRecord> held = manager.FindRecord(QStringLiteral("First"));
    manager.Delete(0);
    EXPECT_TRUE(held.expired());
    TRegistry registry;
    EXPECT_FALSE(registry.KeyExists(ProfileKey(QStringLiteral("First"))));
    EXPECT_TRUE(registry.KeyExists(ProfileKey(QStringLiteral("Second"))));
    manager.ClearAll();
}

TEST_F(ServerProfilesTest, LookupsTakeTheFirstOfANameAndListTrimmedNames)
{
    TServerRecordManager &manager = *ServerRecordManager();
    for (const char *name : {"Dev", " Test ", "  ", "Dev", "dev"})
        manager.GetRecord(manager.Add())->Name = QString::fromUtf8(name);
    manager.GetRecord(4)->ServerType = stFTP;

    std::shared_ptr<TServerRecord> found;
    ASSERT_TRUE(FindServerByName(QStringLiteral("Dev"), found));
    EXPECT_EQ(found, manager.GetRecord(0));
    EXPECT_FALSE(FindServerByName(QStringLiteral("DEV"), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(manager.IndexOf(QStringLiteral("dev")), 4);

    QStringList names{QStringLiteral("stale")};
    EXPECT_TRUE(ListServerNames(stPVX, names));
    EXPECT_EQ(names, QStringList({"Dev", "Test", "Dev"}));
    EXPECT_TRUE(ListServerNames(stPVX | stFTP, names));
    EXPECT_EQ(names.size(), 4);
    manager.ClearAll();
    EXPECT_FALSE(ListServerNames(stPVX, names));
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(ServerProfilesTest, ShutdownWritesRegistryProfilesOnly)
{
    TServerRecordManager &manager = *ServerRecordManager();
    manager.GetRecord(manager.Add())->Name = QStringLiteral("Mine");
    const std::shared_ptr<TServerRecord> site = manager.GetRecord(manager.Add());
    site->Name = QStringLiteral("LQ: Site");
    site->Origin = soSiteFile;

    FinaliseCorePVX();
    InitialiseCorePVX();

    TRegistry registry;
    EXPECT_TRUE(registry.KeyExists(ProfileKey(QStringLiteral("Mine"))));
    EXPECT_FALSE(registry.KeyExists(ProfileKey(QStringLiteral("LQ: Site"))));
    EXPECT_EQ(ServerRecordManager()->Count(), 0);
}

TEST_F(ServerProfilesTest, SiteFileSitesAreListedReadOnly)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<sites>\n"
                           "  <site><siteName>Dev</siteName><host>dev.local</host><port>8500</port>"
                           "<username>amy</username><password>cHc=</password><savePassword>false</savePassword>"
                           "<ignored>x</ignored></site>\n"
                           "  <!-- a comment is no site -->\n"
                           "  <site><siteName>Saved</siteName><port>eighty</port><password>**</password>"
                           "<savePassword>true</savePassword><host/></site>\n"
                           "  <empty/>\n"
                           "</sites>\n";
    const char *const paths[] = {
        "Common Files/Tessmark/2004/SourceControl/PVXInfo/PVX.xml",
        "common files/TESSMARK/2004/sourcecontrol/pvxinfo/pvx.XML",
    };
    for (const char *path : paths) {
        Clean();
        WriteKey(QStringLiteral("Mine"),
                 [](TRegistry &r) { r.WriteString(QStringLiteral("Type"), QStringLiteral("pvx")); });
        WriteSiteFile(QString::fromUtf8(path), xml);

        TServerRecordManager manager;
        const auto records = Loaded(manager);
        ASSERT_EQ(records.size(), 3u) << path;
        EXPECT_EQ(records[0]->Name, QStringLiteral("Mine"));
        const TServerRecord &dev = *records[1];
        EXPECT_EQ(dev.Name, QStringLiteral("LQ: Dev"));
        EXPECT_EQ(dev.Origin, soSiteFile);
        EXPECT_EQ(dev.Host, QStringLiteral("dev.local"));
        EXPECT_EQ(dev.Port, 8500);
        EXPECT_EQ(dev.UserName, QStringLiteral("amy"));
        EXPECT_EQ(dev.Password, QStringLiteral("pw"));
        EXPECT_TRUE(dev.PromptForPassword);
        const TServerRecord &saved = *records[2];
        EXPECT_EQ(saved.Name, QStringLiteral("LQ: Saved"));
        EXPECT_EQ(saved.Port, 0);
        EXPECT_EQ(saved.Password, QString());
        EXPECT_FALSE(saved.PromptForPassword);

        manager.SaveAll();
        TRegistry registry;
        EXPECT_FALSE(registry.KeyExists(ProfileKey(QStringLiteral("LQ: Dev"))));
        manager.ClearAll();
    }
}

// A site's password is Base64 of its UTF-8 bytes; one that is not strictly
// Base64 gives none, and the author is asked for it.
TEST_F(ServerProfilesTest, SitePasswordsAreReadAsStrictBase64)
{
    struct TCase
    {
        const char *Stored;
        const char *Password;
    };
    const TCase cases[] = {
        {"cHc=", "pw"},     {"cHc", "pw"}, {"YWJjZA==", "abcd"},
        {"w6nigqw=", "é€"}, {"c*c=", ""}, // a character outside the alphabet
        {"QQ=A", ""},                     // padding before the end
        {"YWJjZA=", ""},                  // padding that does not fill the group
        {"cH c=", ""},                    // a blank
        {"cHcé", ""},                     // a letter of no alphabet
    };
    for (const TCase &c : cases) {
        Clean();
        WriteSiteFile(QStringLiteral("Common Files/Tessmark/2004/SourceControl/PVXInfo/PVX.xml"),
                      QByteArray("<sites><site><siteName>S</siteName><password>") + c.Stored +
                          "</password></site></sites>");
        TServerRecordManager manager;
        const auto records = Loaded(manager);
        ASSERT_EQ(records.size(), 1u) << c.Stored;
        EXPECT_EQ(records[0]->Password, QString::fromUtf8(c.Password)) << c.Stored;
        manager.ClearAll();
    }
}

} // namespace

TEST_F(ServerProfilesTest, APreferredServerIsCopiedFromItsProfileAndKeptWhenNoneMatches)
{
    TServerRecordManager &manager = *ServerRecordManager();
    const std::shared_ptr<TServerRecord> profile = manager.GetRecord(manager.Add());
    profile->Name = QStringLiteral("Staging");
    profile->Host = QStringLiteral("staging.example");
    profile->UserName = QStringLiteral("ada");
    profile->Password = QStringLiteral("s3cret");
    profile->Port = 8443;
    profile->IsSecure = true;

    TSharedRegistry &registry = SharedRegistry();
    ASSERT_TRUE(SelectPreferredServer(QStringLiteral("Staging")));
    EXPECT_EQ(registry.PreferredServerHost, QStringLiteral("staging.example"));
    EXPECT_EQ(registry.PreferredServerUser, QStringLiteral("ada"));
    EXPECT_EQ(registry.PreferredServerPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(registry.PreferredServerPort, 8443);
    EXPECT_TRUE(registry.PreferredServerSecure);

    EXPECT_FALSE(SelectPreferredServer(QStringLiteral("staging")));
    EXPECT_EQ(registry.PreferredServerHost, QStringLiteral("staging.example"));
    EXPECT_EQ(registry.PreferredServerPort, 8443);
    manager.ClearAll();
}
