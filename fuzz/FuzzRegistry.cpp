// The registry store: the input is the user's store file; every key and
// value is read, and one value written, which rewrites the file.

#include "FuzzSupport.h"
#include "u_AppUnits.h"
#include "u_Registry.h"

#include <QFile>

using namespace qv;

namespace {

// Keys looked at per input, so that a store of many keys stays quick.
constexpr int kMaxKeysVisited = 2000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing(AppUnits());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString store = fuzz::ConfigFolder() + QStringLiteral("/user.reg");
    QFile::remove(store + QStringLiteral(".bad"));
    fuzz::WriteInputFile(store, data, size);
    TRegistry registry(HKEY_CURRENT_USER);
    QStringList pending{QString()};
    for (int visited = 0; !pending.isEmpty() && visited < kMaxKeysVisited; ++visited) {
        const QString path = pending.takeFirst();
        if (!registry.OpenKeyReadOnly(path.isEmpty() ? QStringLiteral("\\") : path))
            continue;
        for (const QString &name : registry.GetValueNames()) {
            switch (registry.GetDataType(name)) {
            case TRegDataType::rdString:
                (void)registry.ReadString(name);
                break;
            case TRegDataType::rdInteger:
                (void)registry.ReadInteger(name);
                break;
            case TRegDataType::rdBinary:
                (void)registry.ReadBinaryData(name);
                break;
            default:
                break;
            }
        }
        for (const QString &key : registry.GetKeyNames())
            pending << path + QLatin1Char('\\') + key;
        registry.CloseKey();
    }
    if (registry.OpenKey(QStringLiteral("\\Software\\Fuzz"), true))
        registry.WriteString(QStringLiteral("Value"), QStringLiteral("1"));
    return 0;
}
