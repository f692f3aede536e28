#include "u_InspectorPropertyEditing.h"

#include "u_PropertyEditing.h"
#include "u_ReportPropertyEditors.h"
#include "u_SharedRegistry.h"

namespace qv {

namespace {

class TInspectorPropertyEditing : public TPropertyEditing
{
public:
    void RefreshEditorText() override
    {
        if (auto *tree = qobject_cast<TVTPropertyTree *>(SharedRegistry().PropertyTree.data()))
            tree->RefreshEditorText();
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
