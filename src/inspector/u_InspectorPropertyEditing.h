#pragma once
// The property editing services this subsystem gives the report model: the
// inspector of the main window (published in the shared registry) follows
// the model's edits.

namespace qv {

void InitialiseInspectorPropertyEditing();
void FinaliseInspectorPropertyEditing();

} // namespace qv
