#pragma once
// A server profile of the remote development service: what every request
// runs against, and what the process's profile list keeps.

#include <QFlags>
#include <QString>

namespace qv {

enum TServerType { stPVX = 0x1, stFTP = 0x2 };
Q_DECLARE_FLAGS(TServerTypes, TServerType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TServerTypes)

// Where a profile comes from: the user's registry (written back) or the web
// editor's site file (read-only).
enum TServerOrigin : quint8 { soRegistry = 0, soSiteFile = 1 };

// One server profile. The fields from HasSessionPassword on live only in
// memory.
struct TServerRecord
{
    QString Name; // the key by which profiles are found, exact
    QString UserName;
    QString Password; // plain in memory
    bool PromptForPassword = false;
    QString ContextRoot;
    QString Host;
    qint32 Port = 0;
    bool IsSecure = false;
    TServerOrigin Origin = soRegistry;
    TServerType ServerType = stPVX;

    bool HasSessionPassword = false;     // a prompted password is held
    bool StoredPasswordRejected = false; // the server refused Password
    QString SessionPassword;
    QString SessionUserName;
    bool ProbeDone = false;            // the server probe succeeded
    bool ServerTakesUserNames = false; // the server's major version is 7 or higher
    qint32 RequestDepth = 0;           // requests of this profile on the call stack
    bool Deleted = false;              // set while the profile is being deleted
    bool UserNameBoxEnabled = false;   // the prompt's user-name box, set by the probe
};

} // namespace qv
