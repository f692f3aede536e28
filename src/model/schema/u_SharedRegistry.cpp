/*
 * Makes, fills and frees the process's single registry and answers lookups in its tables.
 * InitialiseSharedRegistry must run first: it combines fixed word lists with tables read from
 * files in the program folder. LoadComponentPropertyMappings is a separate step that needs the
 * registry to exist. The name and class lookups are linear searches in which the first match wins,
 * and a name without a mapping stands for itself. The font name lister is kept apart from the
 * registry, so it outlasts the registry's end.
 */
#include "u_SharedRegistry.h"

#include "u_FileSafety.h"
#include "u_ImageList.h"

#include "u_IniFiles.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_Settings.h"
#include "u_SystemFonts.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QFileInfo>

#include <limits>
#include <optional>
#include <utility>

namespace qv {

namespace {

// The optional is built on the first call, so no static initialisation order matters, and it stays
// empty until InitialiseSharedRegistry fills it.
std::optional<TSharedRegistry> &Instance()
{
    static std::optional<TSharedRegistry> registry;
    return registry;
}

TFontNameLister &FontNameLister()
{
    static TFontNameLister lister;
    return lister;
}

// Asked of the system's font configuration unless a test lists the names:
// the start-up then does not wait for the whole font list.
bool IsFontInstalled(const QString &name)
{
    return FontNameLister() ? FontNameLister()().contains(name, Qt::CaseInsensitive) : IsFontFamilyInstalled(name);
}

QString IniFileName()
{
    return ProgramFolder() + QStringLiteral("/QVReportBuilder.ini");
}

// The blank-separated words of a text.
QStringList Words(const char *text)
{
    // Empty parts are kept, so words must be separated by exactly one blank; a literal continued
    // on the next line therefore ends its piece with a blank.
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

int IndexIgnoringCase(const QStringList &list, const QString &text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A text file's lines, as the platform's string list loads them.
QStringList ReadTextLines(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    // A failed read gives an empty list and its error text is dropped, so the caller can't tell it
    // from an empty file.
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        return {};
    return SplitLines(DecodeFileText(bytes));
}

// The value of the first "name=value" line whose name matches (without
// regard to case); std::nullopt when there is none.
std::optional<QString> MappedValue(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only the first equals sign divides the line: "a=b=c" maps "a" to "b=c". Blanks around
        // the sign are not trimmed and count as part of the name or value.
        if (equals >= 0 && QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

// Without the font "Arial Unicode MS" the Unicode-font preference is off.
// Only a start with the preference on asks for it.
void TestUnicodeFont()
{
    if (GetSetting(siUseUnicodeFonts).toBool() && !IsFontInstalled(QStringLiteral("Arial Unicode MS")))
        SetSetting(siUseUnicodeFonts, false);
}

} // namespace

TSharedRegistry &SharedRegistry()
{
    // The assertion works in debug builds only, so callers must ensure that the registry exists;
    // code that may outlive it asks HasSharedRegistry first.
    Q_ASSERT_X(Instance(), "u_SharedRegistry", "unit not initialised");
    return *Instance();
}

bool HasSharedRegistry()
{
    return Instance().has_value();
}

const TImageList *MenuImagesSmall()
{
    return HasSharedRegistry() ? SharedRegistry().MenuImagesSmall.data() : nullptr;
}

TQVReport *ActiveReport()
{
    // Both the registry and the handler may be absent, and calling an empty std::function would
    // throw.
    if (!Instance() || !Instance()->OnGetActiveReport)
        return nullptr;
    return Instance()->OnGetActiveReport();
}

QString DtdNameToDisplayName(const QString &name)
{
    return TranslateText(DtdNameToUntranslatedDisplayName(name));
}

QString DtdNameToUntranslatedDisplayName(const QString &name)
{
    const std::optional<QString> value = MappedValue(SharedRegistry().DTDNameMappings, name);
    // A line such as "band=" has an empty value and counts as no mapping, so the result is "band".
    return value && !value->isEmpty() ? *value : name;
}

QString DisplayNameToDtdName(const QString &displayName)
{
    for (const QString &line : SharedRegistry().DTDNameMappings) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Unlike the search by name, this comparison respects case. When two names share a display
        // text, the earlier line decides.
        if (equals >= 0 && QStringView(line).mid(equals + 1) == displayName)
            return line.left(equals);
    }
    return displayName;
}

int IsIntegerJavaClass(const QString &className)
{
    // The result is a position, not a truth value: "java.lang.Byte" gives 0, so callers must test
    // for 0 or more.
    return IndexIgnoringCase(SharedRegistry().JavaIntegerTypes, className);
}

int IsDateJavaClass(const QString &className)
{
    return IndexIgnoringCase(SharedRegistry().JavaDateTypes, className);
}

void LoadComponentPropertyMappings()
{
    const QString fileName = IniFileName();
    if (!QFileInfo(fileName).isFile())
        return;
    std::vector<TPropertyMapping> &mappings = SharedRegistry().ComponentPropertyMappings;
    // Cleared only once the file is known to exist; a repeated call then replaces the entries
    // instead of doubling them.
    mappings.clear();
    const TIniFile iniFile(fileName);
    for (const QString &raw : iniFile.ReadSectionValues(QStringLiteral("Component Property Mappings"))) {
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The line is already trimmed, so a sign at position 0 means that the name is missing.
        if (equals < 1)
            continue;
        bool isNumber = false;
        const int number = Trim(line.mid(equals + 1)).toInt(&isNumber);
        // The largest int is refused because adding one would overflow. "width=7" is stored as
        // ("width", 8).
        if (isNumber && number >= 0 && number < std::numeric_limits<int>::max())
            mappings.push_back({Trim(line.left(equals)), number + 1});
    }
}

TFontNameLister SetFontNameLister(TFontNameLister lister)
{
    // Hands back the previous lister, so that a test can put it back afterwards.
    return std::exchange(FontNameLister(), std::move(lister));
}

void InitialiseSharedRegistry()
{
    // A repeated call destroys the old registry and starts afresh, which invalidates references
    // taken from SharedRegistry before.
    TSharedRegistry &registry = Instance().emplace();
    registry.ProgramIniFileName = IniFileName();
    const TIniFile iniFile(registry.ProgramIniFileName);
    registry.BandIgnoredSubTags = iniFile.ReadSectionValues(QStringLiteral("Band Ignored Sub Tags"));
    registry.MainReportIgnoredSubTags = iniFile.ReadSectionValues(QStringLiteral("Main Report Ignored Sub Tags"));
    registry.GroupIgnoredSubTags = iniFile.ReadSectionValues(QStringLiteral("Group Ignored Sub Tags"));
    registry.JavaIntegerTypes = Words("java.lang.Byte java.lang.Integer java.lang.Long java.lang.Short");
    registry.JavaDateTypes = Words("java.util.Date java.sql.Timestamp java.sql.Time");
    // The order is part of the meaning, since positions count from 0: "jasperReport" is 0 and
    // "band" is 7. Inserting or moving a word shifts those after it.
    registry.ReportSectionNames =
        Words("jasperReport title summary pageHeader pageFooter columnHeader columnFooter band "
              "group detail parameter variable field queryString background reportFont "
              "styleDetail baseStaticText baseTextField baseImage detailHeader detailFooter "
              "staticTextFontOverride textFieldFontOverride style");
    const QString mappingsFile = ProgramFolder() + QStringLiteral("/QVDTDNameMappings.properties");
    // Without the file the list stays empty and each schema name serves as its own display text.
    if (QFileInfo(mappingsFile).isFile())
        registry.DTDNameMappings = ReadTextLines(mappingsFile);
    // Asked when the preference is first used.
    CheckSettingBeforeUse(siUseUnicodeFonts, TestUnicodeFont);
    registry.BuiltinVariables = Words("PAGE_NUMBER COLUMN_NUMBER REPORT_COUNT COLUMN_COUNT");
    registry.QueryVariables = Words("CurrentRow ColumnList RecordCount ExecutionTime");
    registry.MeasuredAttributes = Words("pageWidth pageHeight width height x y leftMargin rightMargin topMargin "
                                        "bottomMargin columnSpacing columnWidth columnWidth radius "
                                        "minHeightToStartNewPage");
    registry.PreferredServerHost = QStringLiteral("127.0.0.1");
    registry.ChartOffsetAttributes = Words("cpXOffset cpYOffset");
}

void FinaliseSharedRegistry()
{
    // Destroys the registry with its handler slots and its share of the chart renderer; from here
    // on HasSharedRegistry answers false.
    Instance().reset();
}

} // namespace qv
