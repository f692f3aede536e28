// The registry store: the input is the text of the user's store file, held
// in memory; every key and value is read, one value written and the store's
// text made as its file would be written.

#include "FuzzSupport.h"
#include "u_Registry.h"

using namespace qv;

namespace {

// Keys looked at per input, so that a store of many keys stays quick.
constexpr int kMaxKeysVisited = 2000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TRegistry registry(HKEY_CURRENT_USER, fuzz::InputBytes(data, size));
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
    registry.CloseKey();
    (void)registry.StoreText();
    return 0;
}
