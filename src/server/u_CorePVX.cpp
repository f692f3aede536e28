/*
 * Keeps the process's list of server profiles, fills it from the registry and an XML site file,
 * and writes the registry ones back. InitialiseCorePVX makes an empty list, which LoadProfiles
 * then fills; as loading appends, a second load without ClearAll lists the profiles twice. The
 * lookup functions outside the class go through the one manager and treat its absence as an empty
 * list. A record's Origin decides whether the manager saves it, and its Deleted flag turns that
 * save into a removal. Destroying the manager saves too, so changes reach the registry at
 * FinaliseCorePVX at the latest.
 */
#include "u_CorePVX.h"

#include "u_FileUtils.h"
#include "u_HTTP_Authentication.h"
#include "u_PVXPasswordSupport.h"
#include "u_Paths.h"
#include "u_Registry.h"
#include "u_SharedRegistry.h"
#include "u_Text.h"

#include <QFile>

#include <pugixml.hpp>

#include <algorithm>

namespace qv {

namespace {

// Holds null until InitialiseCorePVX and again after FinaliseCorePVX, so users of
// ServerRecordManager have to test for it.
std::unique_ptr<TServerRecordManager> &Manager()
{
    static std::unique_ptr<TServerRecordManager> manager;
    return manager;
}

// An empty name would address the parent key of all the profiles, which SaveServerProfile would
// then delete; a backslash would address a key at a deeper level.
bool HasOwnKey(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\\'));
}

// A value that is missing, of another type or unreadable gives the fallback.
template <class T, class TRead> T ValueOr(TRegistry &registry, const QString &name, T fallback, TRead read)
{
    if (!registry.ValueExists(name))
        return fallback;
    // Covers the read of one value, so a bad value costs that field alone and the rest of the
    // profile still loads.
    try {
        return read(name);
    } catch (const Exception &) {
        return fallback;
    }
}

QString StringOr(TRegistry &registry, const QString &name, const QString &fallback)
{
    return ValueOr(registry, name, fallback, [&registry](const QString &value) { return registry.ReadString(value); });
}

// One element of a site; an element whose text cannot be converted sets
// nothing.
void ReadSiteField(TServerRecord &record, const QString &element, const QString &text)
{
    if (element == QLatin1String("siteName")) {
        // The prefix becomes part of the name: a site "Main" is listed as "LQ: Main" and is found
        // by that full text only.
        record.Name = QStringLiteral("LQ: ") + text;
    } else if (element == QLatin1String("host")) {
        record.Host = text;
    } else if (element == QLatin1String("port")) {
        bool ok = false;
        // A failed conversion returns 0, so the result counts only when ok is set; otherwise the
        // record keeps the port it had.
        const int port = text.toInt(&ok);
        if (ok)
            record.Port = port;
    } else if (element == QLatin1String("username")) {
        record.UserName = text;
    } else if (element == QLatin1String("password")) {
        // A password that is no Base64 (RFC 4648) sets nothing.
        const auto password = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (password)
            record.Password = QString::fromUtf8(*password);
    } else if (element == QLatin1String("savePassword")) {
        // A saved password is used as it is; without one, the user is asked.
        record.PromptForPassword = text != QLatin1String("true");
    }
}

} // namespace

// Ends in a backslash, so a profile name can be appended directly to give its subkey.
QString RemoteServersRegistryKey()
{
    return QStringLiteral("\\Software\\Tessmark\\RemoteServers\\");
}

void SaveServerProfile(const TServerRecord &record, TRegistry &registry)
{
    if (!HasOwnKey(record.Name))
        return;
    const QString key = RemoteServersRegistryKey() + record.Name;
    // SaveAll passes one registry object through the whole list, so nothing is assumed about the
    // key or hive it was left with.
    registry.CloseKey();
    registry.SetRootKey(HKEY_CURRENT_USER);
    // Removing the old key first keeps values that are not written below from surviving a save.
    if (registry.KeyExists(key))
        registry.DeleteKey(key);
    // This test has to follow the removal above: for a deleted profile the removal is the whole
    // job.
    if (record.Deleted || !registry.OpenKey(key, true))
        return;
    registry.WriteString(QStringLiteral("Type"), QStringLiteral("pvx"));
    registry.WriteString(QStringLiteral("QVUsername"), record.UserName);
    // LoadRegistryProfiles reads this value through DecodePvxPassword, so the two conversions must
    // stay a pair.
    registry.WriteString(QStringLiteral("QVPassword"), EncodePvxPassword(record.Password));
    registry.WriteString(QStringLiteral("ContextRoot"), record.ContextRoot);
    registry.WriteString(QStringLiteral("Host"), record.Host);
    registry.WriteInteger(QStringLiteral("Port"), record.Port);
    registry.WriteBool(QStringLiteral("PasswordPrompt"), record.PromptForPassword);
    // Stored as text because the loader reads it as a string, where a value other than "0" means
    // secure.
    registry.WriteString(QStringLiteral("IsSecure"), record.IsSecure ? QStringLiteral("1") : QStringLiteral("0"));
    registry.WriteString(QStringLiteral("Root"), QString());
    registry.WriteString(QStringLiteral("Username"), QString());
    registry.WriteString(QStringLiteral("Password"), QString());
    registry.CloseKey();
}

void RemoveServerProfileKey(const QString &name)
{
    // A stand-alone record with the Deleted flag makes SaveServerProfile stop after removing the
    // key; the manager's list is not touched.
    TServerRecord gone;
    gone.Name = name;
    gone.Deleted = true;
    TRegistry registry(HKEY_CURRENT_USER);
    SaveServerProfile(gone, registry);
}

TServerRecordManager::~TServerRecordManager()
{
    // An exception that leaves a destructor ends the program, so a failed save is only logged.
    try {
        SaveAll();
    } catch (const std::exception &error) {
        qWarning("Server profiles not saved: %s", error.what());
    }
}

int TServerRecordManager::Add()
{
    m_records.push_back(std::make_shared<TServerRecord>());
    return int(m_records.size()) - 1;
}

void TServerRecordManager::Delete(int index)
{
    const std::shared_ptr<TServerRecord> record = m_records.at(index);
    // The flag must be set while the record is still listed, as SaveAll walks the list and removes
    // the key of a flagged registry profile. SaveAll also writes the other registry profiles.
    // Erasing comes last and moves later indexes down by one.
    record->Deleted = true;
    SaveAll();
    m_records.erase(m_records.begin() + index);
}

void TServerRecordManager::ClearAll()
{
    // No record is flagged as deleted, so the registry keys stay and LoadProfiles can read them
    // again.
    m_records.clear();
}

void TServerRecordManager::SaveAll()
{
    TRegistry registry(HKEY_CURRENT_USER);
    // Registry profiles of the same name share one key, so the last of them in the list decides
    // what is stored.
    for (int i = 0; i < Count(); ++i)
        SaveProfile(i, &registry);
}

void TServerRecordManager::SaveProfile(int index, TRegistry *registry)
{
    const TServerRecord &record = *m_records.at(index);
    if (record.Origin != soRegistry)
        return;
    // SaveAll lends its registry object to spare opening one for each profile; a single save makes
    // its own.
    if (registry) {
        SaveServerProfile(record, *registry);
    } else {
        TRegistry own(HKEY_CURRENT_USER);
        SaveServerProfile(record, own);
    }
}

std::shared_ptr<TServerRecord> TServerRecordManager::GetRecord(int index) const
{
    return m_records.at(index);
}

int TServerRecordManager::Count() const
{
    return int(m_records.size());
}

int TServerRecordManager::IndexOf(const QString &name) const
{
    const auto it = std::find_if(m_records.cbegin(), m_records.cend(),
                                 [&name](const auto &record) { return record->Name == name; });
    return it == m_records.cend() ? -1 : int(it - m_records.cbegin());
}

int TServerRecordManager::IndexOfRecord(const TServerRecord &record) const
{
    // Compares addresses, not contents: a copy with equal fields gives -1, which is how
    // SaveListedProfile leaves copies alone.
    const auto it = std::find_if(m_records.cbegin(), m_records.cend(),
                                 [&record](const auto &listed) { return listed.get() == &record; });
    return it == m_records.cend() ? -1 : int(it - m_records.cbegin());
}

std::shared_ptr<TServerRecord> TServerRecordManager::FindRecord(const QString &name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : m_records[index];
}

void TServerRecordManager::LoadProfiles()
{
    // Loaded first so that, in an empty list, a registry profile wins over a site of the same
    // name: IndexOf returns the first match.
    LoadRegistryProfiles();
    LoadSiteProfiles();
}

void TServerRecordManager::LoadRegistryProfiles()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(RemoteServersRegistryKey()))
        return;
    // The order in which the platform lists subkeys.
    QStringList names = registry.GetKeyNames();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : std::as_const(names)) {
        if (!registry.OpenKeyReadOnly(RemoteServersRegistryKey() + name))
            continue;
        // Subkeys of another type, or with no Type at all, are passed over before Add, so they
        // leave no blank profile behind.
        if (StringOr(registry, QStringLiteral("Type"), QString()) != QLatin1String("pvx"))
            continue;
        // The reference stays valid when the list grows, because the vector holds pointers and the
        // record itself does not move.
        TServerRecord &record = *m_records.at(Add());
        record.Name = name;
        record.UserName = StringOr(registry, QStringLiteral("QVUsername"), QString());
        // Decoding runs inside ValueOr's guarded read, so an Exception from it gives the fallback
        // instead of ending the load.
        record.Password = ValueOr(registry, QStringLiteral("QVPassword"), QString(), [&registry](const QString &value) {
            return DecodePvxPassword(registry.ReadString(value));
        });
        record.ContextRoot = StringOr(registry, QStringLiteral("ContextRoot"), QString());
        record.Host = StringOr(registry, QStringLiteral("Host"), QString());
        record.Port = ValueOr(registry, QStringLiteral("Port"), 80,
                              [&registry](const QString &value) { return registry.ReadInteger(value); });
        record.PromptForPassword = ValueOr(registry, QStringLiteral("PasswordPrompt"), false,
                                           [&registry](const QString &value) { return registry.ReadBool(value); });
        record.IsSecure = StringOr(registry, QStringLiteral("IsSecure"), QStringLiteral("0")) != QLatin1String("0");
    }
}

void TServerRecordManager::LoadSiteProfiles()
{
    const QString path = SiteFilePath();
    if (path.isEmpty())
        return;
    pugi::xml_document document;
    // A file that cannot be read or parsed counts as no site file: the registry profiles stay and
    // nothing is reported.
    if (!document.load_file(QFile::encodeName(path).constData()))
        return;
    for (const pugi::xml_node site : document.document_element().children()) {
        // Skips comments and empty elements, which would otherwise each add a blank profile. The
        // element's own name is not checked.
        if (!site.first_child())
            continue;
        TServerRecord &record = *m_records.at(Add());
        // Marks the record as read-only for the manager: SaveProfile returns early for it, and
        // Delete only takes it off the list.
        record.Origin = soSiteFile;
        for (const pugi::xml_node field : site.children()) {
            const pugi::xml_text text = field.text();
            // An element without text is not passed on, so the record keeps its default for that
            // field.
            if (field.type() == pugi::node_element && text)
                ReadSiteField(record, QString::fromUtf8(field.name()), QString::fromUtf8(text.get()));
        }
    }
}

TServerRecordManager *ServerRecordManager()
{
    return Manager().get();
}

void SaveListedProfile(const TServerRecord &record)
{
    TServerRecordManager *manager = ServerRecordManager();
    if (!manager || record.Origin != soRegistry)
        return;
    const int index = manager->IndexOfRecord(record);
    if (index >= 0)
        manager->SaveProfile(index);
}

bool FindServerByName(const QString &name, std::shared_ptr<TServerRecord> &record)
{
    // The caller's pointer is overwritten in either case, so after a failed search it is null and
    // not the earlier profile.
    record = ServerRecordManager() ? ServerRecordManager()->FindRecord(name) : nullptr;
    return record != nullptr;
}

bool SelectPreferredServer(const QString &name)
{
    std::shared_ptr<TServerRecord> record;
    if (!FindServerByName(name, record))
        return false;
    // Reached only once the profile is found, so a failed search leaves the earlier preference
    // whole. Later edits to the profile need another call to show here.
    TSharedRegistry &registry = SharedRegistry();
    registry.PreferredServerHost = record->Host;
    registry.PreferredServerUser = record->UserName;
    registry.PreferredServerPassword = record->Password;
    registry.PreferredServerPort = record->Port;
    registry.PreferredServerSecure = record->IsSecure;
    return true;
}

bool ListServerNames(TServerTypes types, QStringList &list)
{
    // Cleared before the manager is looked up, so without one the caller gets an empty list and
    // false, not old names.
    list.clear();
    if (TServerRecordManager *manager = ServerRecordManager()) {
        for (int i = 0; i < manager->Count(); ++i) {
            const std::shared_ptr<TServerRecord> record = manager->GetRecord(i);
            const QString name = Trim(record->Name);
            if (types.testFlag(record->ServerType) && !name.isEmpty())
                list << name;
        }
    }
    return !list.isEmpty();
}

QString SiteFilePath()
{
    const QString folder = GetProgramFilesFolder();
    // Without the folder the path below would start at the root of the file system;
    // LoadSiteProfiles takes the empty result as no site file.
    if (folder.isEmpty())
        return QString();
    return FindPathIgnoringCase(folder + QStringLiteral("/Common Files/Tessmark/2004/SourceControl/PVXInfo/PVX.xml"));
}

void InitialiseCorePVX()
{
    // Loads nothing by itself. A manager that already exists is destroyed here and saves its
    // profiles first.
    Manager() = std::make_unique<TServerRecordManager>();
}

void FinaliseCorePVX()
{
    // The manager goes first and saves its profiles as it does; the shared HTTP client is then
    // freed before the HTTP library is cleaned up.
    Manager().reset();
    FreeSharedPVXHTTP();
    FinaliseHTTP();
}

} // namespace qv
