#pragma once
// The version information of the program file: a table compiled into the
// program, read by the index of its string. Other files have none.

#include <QString>

namespace qv {

// The strings of the version information by index.
enum TVersionString : int {
    vsComments = 0,
    vsCompanyName = 1,
    vsFileDescription = 2,
    vsFileVersion = 3,
    vsInternalName = 4,
    vsLegalCopyright = 5,
    vsLegalTrademarks = 6,
    vsOriginalFilename = 7,
    vsProductName = 8,
    vsProductVersion = 9,
    vsPrivateBuild = 10,
    vsSpecialBuild = 11,
    vsBuildNumber = 12,
};
inline constexpr int VersionStringCount = 13;

class TVersion
{
public:
    // The version information of that file: the program's own when it names
    // the running program's file (directly or through a link), else none.
    // Needs no application object.
    explicit TVersion(const QString &fileName);

    // Whether the file has version information.
    bool Valid() const { return m_valid; }
    // The string of that index; empty when the file has no version
    // information or the index names no string.
    QString GetString(int index) const;

private:
    bool m_valid = false;
};

} // namespace qv
