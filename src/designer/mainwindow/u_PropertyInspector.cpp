// The main window's property inspector: what it answers to the inspector
// tree's events, the element list, the properties commands and the report
// flag toggles.

#include "FormMain.h"
#include "FormTextEdit.h"

namespace qv {

void TfrmQVReportBuilder::BindPropertyInspector()
{
    EditLabelText = [](QString &text) { return EditTextDialog(text); };
}

} // namespace qv
