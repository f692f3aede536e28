#pragma once
// The server profiles of the process: those of the user's registry, which
// are written back, and the read-only sites of the web editor's site file.
// Records are shared: a holder that keeps a profile beyond one call keeps a
// std::weak_ptr, so that a deleted profile reads as none.

#include "u_ServerRecord.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv {

class TRegistry;

// The registry key of the profiles, one subkey each, in the current user's
// hive.
QString RemoteServersRegistryKey();

// Writes one registry profile under its name (replacing what was there), or
// only removes its key while the profile is being deleted. A name that is
// empty or holds "\" has no key of its own: nothing is written or removed.
void SaveServerProfile(const TServerRecord &record, TRegistry &registry);
// Removes the registry key of a profile name (nothing for a name without a
// key of its own).
void RemoveServerProfileKey(const QString &name);

class TServerRecordManager
{
public:
    TServerRecordManager() = default;
    // Writes every profile.
    ~TServerRecordManager();
    TServerRecordManager(const TServerRecordManager &) = delete;
    TServerRecordManager &operator=(const TServerRecordManager &) = delete;

    // Appends an empty registry profile and returns its index.
    int Add();
    // Removes the profile and its registry key.
    void Delete(int index);
    void ClearAll();
    void SaveAll();
    // Writes a registry profile; site-file profiles are never written.
    void SaveProfile(int index, TRegistry *registry = nullptr);

    std::shared_ptr<TServerRecord> GetRecord(int index) const;
    int Count() const;
    // The first profile of that name (exact), or -1.
    int IndexOf(const QString &name) const;
    // The index of this very record, or -1.
    int IndexOfRecord(const TServerRecord &record) const;
    std::shared_ptr<TServerRecord> FindRecord(const QString &name) const;

    // Appends the registry profiles, then the site file's.
    void LoadProfiles();

private:
    void LoadRegistryProfiles();
    void LoadSiteProfiles();

    std::vector<std::shared_ptr<TServerRecord>> m_records;
};

// The process's profile list while the unit is initialised, else null.
TServerRecordManager *ServerRecordManager();

// Writes the profile when it is this very record of the list and comes from
// the registry; a copy or a site is left alone.
void SaveListedProfile(const TServerRecord &record);

bool FindServerByName(const QString &name, std::shared_ptr<TServerRecord> &record);
// Copies host, user name, password, port and secure flag of the profile of
// that name into the shared registry's preferred-server values; false, and
// the values kept, when there is no such profile.
bool SelectPreferredServer(const QString &name);
// The trimmed names of the profiles of the given types, blank names left
// out; true when there is any.
bool ListServerNames(TServerTypes types, QStringList &list);

// The web editor's site file under the Program Files folder, found without
// regard to letter case; empty when there is none.
QString SiteFilePath();

void InitialiseCorePVX();
void FinaliseCorePVX();

} // namespace qv
