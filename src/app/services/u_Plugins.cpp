/*
 * Loads a plug-in in steps that each raise their own message: the file exists, its metadata names
 * the interface, and its root object loads.
 */
#include "u_Plugins.h"

#include "u_Exception.h"
#include "u_Localization.h"
#include "u_Text.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace qv {

QObject &LoadPluginObject(const QString &fileName, const char *iid, const QString &name, const QString &unloadable)
{
    if (!QFileInfo(fileName).isFile())
        throw Exception(FormatText(
            TranslateText(QStringLiteral("The plug-in \"%s\" is missing: the program is not installed whole.")),
            {fileName}));
    // The metadata is read without loading the library: nothing of another
    // plug-in runs.
    QPluginLoader loader(fileName);
    if (loader.metaData().value(QLatin1String("IID")).toString() != QLatin1String(iid))
        throw Exception(FormatText(TranslateText(QStringLiteral("\"%s\" is not %s.")), {fileName, name}));
    QObject *root = loader.instance();
    // Metadata only claims the interface; this asks the object itself. LoadPlugin dereferences its
    // cast without a test, so a root that fails here must not be returned.
    if (!root || !root->qt_metacast(iid)) {
        const QString reason = FormatText(TranslateText(QStringLiteral("The plug-in \"%s\" does not load: %s")),
                                          {fileName, loader.errorString()});
        throw Exception(unloadable.isEmpty() ? reason : unloadable + QStringLiteral("\n\n") + reason);
    }
    // Destroying the local loader does not unload the library, so the reference outlives this
    // call.
    return *root;
}

} // namespace qv
