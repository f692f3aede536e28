#pragma once
// Translation of every user-visible English text through the loaded
// language file.

#include <QString>

namespace qv {

// The translation of an English text, or the text itself when there is
// none; the escapes "\n" and "\t" become a line break and a tab afterwards.
QString TranslateText(const QString &english);

} // namespace qv
