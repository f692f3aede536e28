// Ini files: read, every value looked at, changed and written back.

#include "FuzzSupport.h"
#include "u_AppUnits.h"
#include "u_IniFiles.h"

using namespace qv;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartFuzzing(AppUnits());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::WriteInputFile(fuzz::ScratchFolder() + QStringLiteral("/fuzz.ini"), data, size);
    TIniFile ini(path);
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
    ini.UpdateFile();
    return 0;
}
