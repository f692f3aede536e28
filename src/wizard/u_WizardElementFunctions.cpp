// The library's functions on report elements that a wizard builds in its
// lists before it writes them into a report.

#include "FormWizardTemplate.h"
#include "FormXMLElementEditor.h"
#include "FrameDualList.h"
#include "FrameSortList.h"
#include "u_DTDParser.h"
#include "u_QVReport.h"
#include "u_WizardAdapters.h"
#include "u_WizardScriptApi.h"
#include "u_WizardScriptHost.h"

#include <QListWidget>

namespace qv {

namespace {

// The list of a dual list's side, a sort list or a list box; null for any
// other control.
QListWidget *ElementList(QObject *control, bool selectedSide)
{
    // Only a dual list has two sides, so selectedSide is ignored for the other controls.
    // qobject_cast gives null for a null pointer as well, so a missing control runs through all
    // three tests and comes out as null.
    if (auto *dual = qobject_cast<TfrmDualList *>(control))
        return selectedSide ? static_cast<QListWidget *>(dual->lbSelected) : dual->lbAvailable;
    if (auto *sort = qobject_cast<TfrmSortList *>(control))
        return sort->lbItems;
    return qobject_cast<QListWidget *>(control);
}

// A null list gives no texts, because the loop tests the pointer before it asks for the count.
// AddEditElement relies on this when there is no opposite side.
QStringList ItemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Opens the element editor on the element; on OK with a list and a name,
// an edited element's item takes the name and an added one (or an edited
// one the list lacks) is appended under it and selected. The list is a dual
// list's side, a sort list or a list box.
bool AddEditElement(TScriptElement &element, int kind, int editType, QObject *control, bool selectedSide)
{
    auto *dual = qobject_cast<TfrmDualList *>(control);
    QListWidget *target = ElementList(control, selectedSide);
    // The opposite side exists for a dual list only; for a sort list or a list box this stays
    // null.
    QListWidget *other = dual ? ElementList(dual, !selectedSide) : nullptr;
    int position = -1;
    // Edit type 1 is the one that looks for an existing item; with another type position stays -1
    // and the element is appended later. The match is on the element's address and not on its
    // text, so items with equal names are not confused.
    for (int i = 0; editType == 1 && target && i < target->count(); ++i)
        if (ItemElement(target->item(i)) == &element)
            position = i;
    // These copies are made before the editor opens. Below, the editor gets null instead of an
    // empty list when the control has no such list.
    const QStringList firstNames = ItemTexts(target), secondNames = ItemTexts(other);
    if (!ShowXMLElementEditor(kind, position, element.Element(), nullptr, QString(), other ? &secondNames : nullptr,
                              target ? &firstNames : nullptr, true, nullptr, editType))
        return false;
    // The name is read after the editor closes, since the edit may have changed it. Without a list
    // or a name the result is still true: it tells that the editor was accepted, not that an item
    // was made.
    const QString name = element.NameAttribute();
    if (!target || name.isEmpty())
        return true;
    if (position >= 0) {
        target->item(position)->setText(name);
        return true;
    }
    // The count before the append is the row the new item gets: with 3 items the new one is row 3.
    // A dual list adds through its own methods, which report the row themselves.
    int index = target->count();
    if (!dual)
        target->addItem(name);
    else
        index = selectedSide ? dual->AddSelectedItem(name) : dual->AddAvailableItem(name);
    // The item receives the address of the caller's element, not a copy, so a later edit finds the
    // same element again through ItemElement.
    SetItemElement(target->item(index), &element);
    target->setCurrentRow(index);
    return true;
}

} // namespace

// Each handler fetches its arguments by position, so the numbers in its body must follow the order
// of the argument list declared beside it. A new argument in the middle shifts every number after
// it.
void AddElementFunctions(TScriptLibrary &library)
{
    using K = TScriptResultKind;
    using A = TScriptArgument;
    const A element = A::Required(TScriptArgKind::Object, &TScriptElement::staticMetaObject);
    // A script that leaves the side out works on the Selected list. Controls with a single list
    // ignore the value.
    const A selectedSide = A::Optional(TScriptArgKind::Boolean, true);
    library.AddFunction({QStringLiteral("GetNewElement"),
                         {A::Required(TScriptArgKind::Integer)},
                         K::Object,
                         [](const TScriptCall &call) -> QVariant {
                             // The explicit QObject pointer type makes the variant hold the same
                             // type as the other functions here that return objects.
                             return QVariant::fromValue<QObject *>(
                                 NewScriptElement(call.Integer(0), &CallingWizard(call)));
                         }});
    library.AddFunction(
        {QStringLiteral("AddEditElement"),
         {element, A::Optional(TScriptArgKind::Integer, rkField), A::Optional(TScriptArgKind::Integer, 0),
          A::Optional(TScriptArgKind::Control, QVariant::fromValue<QObject *>(nullptr)), selectedSide},
         K::Boolean,
         [](const TScriptCall &call) {
             // With the defaults a script passes just the element: it is edited as a field with
             // edit type 0 and goes into no list, because the control is null.
             return QVariant(AddEditElement(*call.Object<TScriptElement>(0), call.Integer(1), call.Integer(2),
                                            call.Object<QObject>(3), call.Boolean(4)));
         }});
    library.AddFunction({QStringLiteral("DeleteElement"), {element}, K::None, [](const TScriptCall &call) {
                             delete call.Object<TScriptElement>(0);
                             return QVariant();
                         }});
    library.AddFunction({QStringLiteral("GetXMLElementFromListBox"),
                         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Integer), selectedSide},
                         K::Object,
                         [](const TScriptCall &call) {
                             // A control without a list, or an index outside 0 to count - 1, gives
                             // a null object. The list is tested first, so the count is never
                             // asked of a null pointer.
                             const QListWidget *list = ElementList(call.Object<QObject>(0), call.Boolean(2));
                             const int index = call.Integer(1);
                             return QVariant::fromValue<QObject *>(list && index >= 0 && index < list->count()
                                                                       ? ItemElement(list->item(index))
                                                                       : nullptr);
                         }});
    library.AddFunction({QStringLiteral("DeleteXMLElementFromListBox"),
                         {A::Required(TScriptArgKind::Control), A::Required(TScriptArgKind::Integer), selectedSide},
                         K::None,
                         [](const TScriptCall &call) {
                             DeleteItemWithObject(ElementList(call.Object<QObject>(0), call.Boolean(2)),
                                                  call.Integer(1));
                             return QVariant();
                         }});
}

} // namespace qv
