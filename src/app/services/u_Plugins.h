#pragma once
// Our plug-ins: libraries beside the program that it loads at their first
// use, so that the libraries they link stay out of every start. Each gives
// one root object behind an interface that the plug-in and the program share
// (declared with Q_DECLARE_INTERFACE).

#include <QObject>
#include <QString>

namespace qv {

// The root object of the plug-in in the file, which implements the interface
// `iid`; the library stays loaded, so each call gives the same object.
// Raises qv::Exception naming the file when it is missing, is not a plug-in
// of that interface (`name` says which it should be, "the preview's browser
// plug-in") or does not load (with the loader's reason, after `unloadable`,
// the author's remedy when it is given: a library the plug-in needs is
// missing where the file is the plug-in).
QObject &LoadPluginObject(const QString &fileName, const char *iid, const QString &name,
                          const QString &unloadable = QString());

template <class TInterface>
TInterface &LoadPlugin(const QString &fileName, const QString &name, const QString &unloadable = QString())
{
    return *qobject_cast<TInterface *>(
        &LoadPluginObject(fileName, qobject_interface_iid<TInterface *>(), name, unloadable));
}

} // namespace qv
