// Ini files: read, every value looked at, changed and made into the bytes
// the file would be written as, all in memory.

#include "FuzzSupport.h"
#include "u_IniFiles.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TIniFile ini(fuzz::ScratchFolder() + QStringLiteral("/fuzz.ini"), fuzz::InputBytes(data, size));
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        for (const QString &key : ini.ReadSection(section))
            (void)ini.ReadInteger(section, key, 0);
        (void)ini.ReadSectionValues(section);
    }
    if (!sections.isEmpty()) {
        ini.WriteString(sections.front(), QStringLiteral("Added"), QStringLiteral("1"));
        ini.EraseSection(sections.back());
    }
    (void)ini.Bytes();
    return 0;
}
