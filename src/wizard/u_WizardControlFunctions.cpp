// The library's functions on the controls of a wizard's pages.

#include "OKDialog.h"
#include "u_FileUtils.h"
#include "u_Localization.h"
#include "u_Scintilla.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace qv {

// Registers each function with its name, argument list, result kind and body. A body fetches its
// arguments by position and casts controls to a class, so the list and the body must be changed
// together.
void AddControlFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    library.AddFunction({QStringLiteral("SetFocusControl"),
                         {A::Required(TScriptArgKind::Control)},
                         K::None,
                         [](const TScriptCall &call) {
                             call.Object<QWidget>(0)->setFocus();
                             return QVariant();
                         }});
    library.AddFunction(
        {QStringLiteral("SaveCodeEditorText"),
         {A::Required(TScriptArgKind::Control, &QsciScintilla::staticMetaObject), A::Required(TScriptArgKind::Text)},
         K::None,
         [](const TScriptCall &call) {
             const QString fileName = call.Text(1);
             if (fileName.isEmpty())
                 return QVariant();
             // The folder is made first, since writing a file does not create it. An empty file
             // name has ended the call by then.
             QDir().mkpath(QFileInfo(fileName).absolutePath());
             WriteFileBytes(fileName, call.Object<QsciScintilla>(0)->text().toUtf8());
             return QVariant();
         }});
    library.AddFunction({QStringLiteral("LocalizedShowMessage"),
                         {A::Required(TScriptArgKind::Text)},
                         K::None,
                         [](const TScriptCall &call) {
                             MessageDlg(TranslateText(call.Text(0)), mtCustom, {mbOK});
                             return QVariant();
                         }});
    library.AddFunction(
        {QStringLiteral("AssignImage"),
         {A::Required(TScriptArgKind::Control, &QLabel::staticMetaObject),
          A::Required(TScriptArgKind::Control, &QLabel::staticMetaObject), A::Optional(TScriptArgKind::Boolean, true)},
         K::None,
         [](const TScriptCall &call) {
             // Held as a value of its own, so it stays valid while the target's pixmap is
             // replaced, even if both arguments are the same label.
             const QPixmap source = call.Object<QLabel>(0)->pixmap();
             auto *target = call.Object<QLabel>(1);
             if (!call.Boolean(2)) {
                 target->setPixmap(source);
                 return QVariant();
             }
             // Stretches to the target's present size without keeping the proportions: a 100 by 50
             // picture fills a 200 by 200 label. White shows through transparent parts, and an
             // empty source gives a plain white picture. With false as third argument the picture
             // is passed on unscaled.
             QPixmap stretched(target->size());
             stretched.fill(Qt::white);
             if (!source.isNull()) {
                 QPainter painter(&stretched);
                 painter.drawPixmap(stretched.rect(), source);
             }
             target->setPixmap(stretched);
             return QVariant();
         }});
}

} // namespace qv
