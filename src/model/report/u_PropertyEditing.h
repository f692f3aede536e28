#pragma once
// What the report model asks of the property editing subsystem: the
// inspector and the formatting toolbar that follow the selection, and the
// group management dialog. That subsystem lies above the model, so it
// registers its implementation at start-up; until then, and in tests that
// register none, every call does nothing.

#include <QString>
#include <memory>

namespace qv {

class TQVReport;
class TReportBand;
class TReportComponent;
class TStretchHandle;
class TXMLAttribute;

class TPropertyEditing
{
public:
    virtual ~TPropertyEditing() = default;

    // Reloads the focused inspector row's value into its open in-place editor.
    virtual void RefreshEditorText() {}
    // Refills the inspector for the handle's primary selection, else the
    // band, else the report.
    virtual void FillPropertyTree(TStretchHandle *, TReportBand *, TQVReport *) {}
    // Shows the attribute in the formatting-toolbar control that mirrors the
    // element property number.
    virtual void SyncFormattingControl(TReportComponent *, int /*number*/, TXMLAttribute *, bool /*disable*/) {}
    virtual void ResetFormattingToolbar() {}
    virtual void EnableFormattingActions(TReportComponent *) {}
    // The group management dialog of the report; true on OK.
    virtual bool ShowGroupManagement(TQVReport *, const QString & /*expression*/, bool /*propose*/,
                                     const QString & /*focusField*/, int /*groupIndex*/)
    {
        return false;
    }
};

// The registered implementation, or one that does nothing.
TPropertyEditing &PropertyEditing();
// Installs the implementation (none restores the one that does nothing) and
// gives back the one it replaces.
std::unique_ptr<TPropertyEditing> SetPropertyEditing(std::unique_ptr<TPropertyEditing> editing);

} // namespace qv
