/*
 * Answers whether a font family exists by having fontconfig list the fonts that match a pattern
 * holding just the family name.
 */
#include "u_SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace qv {

bool IsFontFamilyInstalled(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool installed = false;
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()))) {
        // A null configuration means fontconfig's current one; the returned set belongs to the
        // caller.
        if (FcFontSet *fonts = FcFontList(nullptr, pattern, objects)) {
            installed = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return installed;
}

} // namespace qv
