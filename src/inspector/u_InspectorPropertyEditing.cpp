/*
 * Passes the report model's property editing calls on to the inspector's free functions and its
 * property tree. An adapter object without fields of its own is handed over through
 * SetPropertyEditing at start, and null is handed over at the end. In between, each call goes
 * straight to the tree, the formatting toolbar or the group management dialog.
 */
#include "u_InspectorPropertyEditing.h"

#include "FormGroupManagement.h"
#include "u_FormattingToolbar.h"
#include "u_PropertyEditing.h"
#include "u_PropertyTreeFilling.h"
#include "u_ReportPropertyEditors.h"
#include "u_SharedRegistry.h"

namespace qv {

namespace {

class TInspectorPropertyEditing : public TPropertyEditing
{
public:
    void RefreshEditorText() override
    {
        // The cast gives null both when no tree is published and when the published object is of
        // another class; the refresh is then skipped.
        if (auto *tree = qobject_cast<TVTPropertyTree *>(SharedRegistry().PropertyTree.data()))
            tree->RefreshEditorText();
    }
    void FillPropertyTree(TStretchHandle *handle, TReportBand *band, TQVReport *report) override
    {
        // The qualifier is needed: an unqualified call would find this method itself and recurse
        // without end.
        qv::FillPropertyTree(handle, band, report);
    }
    void SyncFormattingControl(TReportComponent *component, int number, TXMLAttribute *attribute, bool disable) override
    {
        qv::SyncFormattingControl(component, number, attribute, disable);
    }
    void ResetFormattingToolbar() override { qv::ResetFormattingToolbar(); }
    void EnableFormattingActions(TReportComponent *element) override { qv::EnableFormattingActions(element); }
    bool ShowGroupManagement(TQVReport *report, const QString &expression, bool useExpression, const QString &focusItem,
                             int index) override
    {
        return qv::ShowGroupManagement(report, expression, useExpression, focusItem, index);
    }
};

} // namespace

void InitialiseInspectorPropertyEditing()
{
    SetPropertyEditing(std::make_unique<TInspectorPropertyEditing>());
}

void FinaliseInspectorPropertyEditing()
{
    SetPropertyEditing(nullptr);
}

} // namespace qv
