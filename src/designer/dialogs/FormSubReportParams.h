#pragma once
// The parameters a subreport passes to its report, each a name and a value
// expression. The dialog works on copies of the subreport's parameter
// elements, which its rows own: OK hands them to the subreport in row order,
// Cancel frees them. Editing a row records nothing in the report's undo
// journal; the caller records the list before and after.

#include "FormQVNameValueBase.h"

#include <memory>
#include <vector>

namespace qv {

class TQVReport;
class TXMLElement;

class TfrmSubReportParams : public TfrmQVNameValueBase
{
    Q_OBJECT

public:
    using TParameterList = std::vector<std::unique_ptr<TXMLElement>>;

    explicit TfrmSubReportParams(QWidget *parent = nullptr);

    // Lists a copy of every parameter; the report serves the element
    // editor's names and expression builder.
    void Setup(TQVReport *report, const TParameterList &parameters);

    // Adds a parameter made from the schema through the element editor; on
    // OK it is listed and selected. True when confirmed.
    bool btnAddClick();
    // Edits the selected row's parameter; true when confirmed.
    bool EditSelected();
    void btnEditClick() override { EditSelected(); }
    // Removes the selected row and frees its parameter.
    void btnDeleteClick();

    // The rows' parameters in row order; the list is left empty.
    TParameterList TakeParameters();

private:
    // Runs the element editor on the parameter without recording anything
    // in the report or renaming anything there.
    bool EditParameter(TXMLElement *parameter, int editMode);
    void AddRow(std::unique_ptr<TXMLElement> parameter);

    TQVReport *m_report = nullptr;
};

// Edits the list of a subreport's parameter elements; true on OK, with the
// list's elements replaced. False for a missing list.
bool EditSubreportParameters(TQVReport *report, TfrmSubReportParams::TParameterList *parameters);

} // namespace qv
