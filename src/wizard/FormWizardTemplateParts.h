#pragma once
// What the wizard window's source files share: the properties its pages and
// controls carry, and what the window's event filter does for a control.

#include <QObject>
#include <QVariant>

namespace qv {

// What the window's event filter does for a control besides its focus
// events.
enum class TWizardRole { None, IntegerEdit, UrlLabel, ClickImage };

// The index of a page's or control's tag text in TagTexts; scripts keep
// their own number in "tag".
inline constexpr const char *kTagProperty = "qvWizardTagText";
inline constexpr const char *kRoleProperty = "qvWizardRole";
// A container whose aligned controls the event filter lays out again.
inline constexpr const char *kAlignsChildrenProperty = "qvWizardAlignsChildren";
inline constexpr const char *kCaptionProperty = "qvWizardCaption";

inline TWizardRole RoleOf(const QObject *object)
{
    return TWizardRole(object->property(kRoleProperty).toInt());
}

} // namespace qv
