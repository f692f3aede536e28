// The library's functions on the designer's preferences.

#include "CorbentServerCombo.h"
#include "u_CorePVX.h"
#include "u_MeasurementUnit.h"
#include "u_Settings.h"
#include "u_Text.h"
#include "u_TextUtils.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

namespace qv {

namespace {

// The preference a kind of GetPreference and SetPreference stands for
// (kind 0 is the unit of measurement); -1 for none.
int PreferenceSetting(int kind)
{
    // Kind 0 also ends at -1, because the unit of measurement lives in a global and not in the
    // settings. Callers therefore deal with 0 before they ask here.
    switch (kind) {
    case 1:
        return siDefaultPVXServer;
    case 2:
        return siLocalWebRoot;
    case 3:
        return siWWWWebRoot;
    case 4:
        return siDefaultPageHeight;
    case 5:
        return siDefaultPageWidth;
    default:
        return -1;
    }
}

// The trimmed folder with one "/" at its end; empty stays empty.
QString FolderPreference(const QString &value)
{
    const QString folder = Trim(value);
    // "/srv/www" becomes "/srv/www/" and "/srv/www/" stays as it is. Blank input has to stay
    // empty: with a slash added it would name the root folder.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The profile a server combo box has selected; null when none is listed
// under its name.
std::shared_ptr<TServerRecord> SelectedProfile(const TScriptCall &call)
{
    // The lookup goes by the name the combo box shows, so the profile is searched afresh at each
    // call and nothing is kept between calls.
    std::shared_ptr<TServerRecord> record;
    if (!FindServerByName(call.Object<TCorbentServerCombo>(0)->CurrentServer(), record))
        return nullptr;
    return record;
}

} // namespace

void AddPreferenceFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    library.AddFunction({QStringLiteral("GetPreference"),
                         {A::Required(TScriptArgKind::Integer)},
                         K::Value,
                         [](const TScriptCall &call) -> QVariant {
                             // K::Value hands the result on as it is, which lets one function give
                             // a number for some kinds and a text for others. An unknown kind
                             // gives an empty text, not undefined.
                             const int kind = call.Integer(0);
                             if (kind == 0)
                                 return int(GlobalMeasurementUnit);
                             const int setting = PreferenceSetting(kind);
                             if (setting < 0)
                                 return QString();
                             const QVariant value = GetSetting(setting);
                             // The setting's declared kind picks the type the script sees, so a
                             // setting of integer kind arrives as a number that can be reckoned
                             // with.
                             return GetSettingKind(setting) == TRSKind::Integer ? QVariant(value.toInt())
                                                                                : QVariant(value.toString());
                         }});
    library.AddFunction({QStringLiteral("SetPreference"),
                         {A::Required(TScriptArgKind::Integer), A::Required(TScriptArgKind::Text)},
                         K::None,
                         [](const TScriptCall &call) {
                             const int kind = call.Integer(0);
                             // A script may pass a number here too: SetPreference(4, 800) arrives
                             // as the text "800" and is turned back into a number below.
                             const QString value = call.Text(1);
                             switch (kind) {
                             case 0:
                                 // The clamp keeps the cast inside the enumeration: a number below
                                 // muInches becomes muInches, one above muDPI becomes muDPI.
                                 GlobalMeasurementUnit =
                                     TMeasurementUnit(std::clamp(SafeStrToInt(value, 0), int(muInches), int(muDPI)));
                                 break;
                             case 1:
                                 // The name is stored first and then made the preferred server, so
                                 // the setting and the current selection change together.
                                 SetSetting(siDefaultPVXServer, value);
                                 SelectPreferredServer(value);
                                 break;
                             case 2:
                             case 3:
                                 // Both web roots are stored with their closing slash, so a later
                                 // GetPreference gives the folder in that form whatever the script
                                 // wrote.
                                 SetSetting(PreferenceSetting(kind), FolderPreference(value));
                                 break;
                             case 4:
                             case 5:
                                 SetSetting(PreferenceSetting(kind), SafeStrToInt(value, 0));
                                 break;
                             default:
                                 break;
                             }
                             return QVariant();
                         }});
    // The class makes the host turn away any other control before the function runs, so
    // SelectedProfile can use argument 0 as a server combo box without a check.
    const A serverCombo = A::Required(TScriptArgKind::Control, &TCorbentServerCombo::staticMetaObject);
    library.AddFunction({QStringLiteral("GetPVXServerAddress"), {serverCombo}, K::Text, [](const TScriptCall &call) {
                             const std::shared_ptr<TServerRecord> profile = SelectedProfile(call);
                             return QVariant(profile ? profile->Host : QString());
                         }});
    // K::Value and not K::Integer, since the integer conversion would turn the empty text for a
    // missing profile into port 0.
    library.AddFunction({QStringLiteral("GetPVXPort"), {serverCombo}, K::Value, [](const TScriptCall &call) {
                             const std::shared_ptr<TServerRecord> profile = SelectedProfile(call);
                             return profile ? QVariant(int(profile->Port)) : QVariant(QString());
                         }});
}

} // namespace qv
