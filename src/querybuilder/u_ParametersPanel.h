#pragma once
// The parameter box of the work area: a box listing the query's parameters
// with buttons to add, edit and delete them. A parameter is edited in the
// report's parameter editor as a copy, which replaces the entry only when
// accepted under a name no other parameter has.

#include "TablePanel.h"
#include "u_TableMap.h"

class QToolButton;

namespace qv {

// The glyphs of adding, editing and deleting an entry, drawn in the flat
// style of the work area on a transparent ground; the server buttons of the
// query builder window show them too.
enum class TParameterGlyph { Add, Edit, Delete };
QImage ParameterGlyph(TParameterGlyph kind);

class TParameterPanel : public TTablePanel
{
    Q_OBJECT

public:
    TParameterPanel(TWorkAreaHost *area, TTableBox *box);

    QToolButton *AddButton() const { return m_add; }
    QToolButton *EditButton() const { return m_edit; }
    QToolButton *DeleteButton() const { return m_delete; }

    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable);
    void UpdateParameterButtons();

    // Edits a new parameter and appends it when accepted.
    bool AddParameter();
    // Edits the current parameter; its joins follow a new name.
    bool EditParameter();
    // Removes the parameter at the index with its joins.
    bool DeleteParameterEntry(int index);

    void FillFieldList() override;
    void ShowSelected(bool selected) override;

protected:
    void LayoutParts() override;
    void ListDoubleClicked(QListWidgetItem *item) override;
    void TitleDoubleClicked() override;

private:
    // Runs the editor on the entry until it is cancelled or its name is not
    // taken by another entry than the one at `index`.
    bool EditParameterDialog(TParameterEntry &entry, int index);
    void TellOwner();

    QToolButton *m_add;
    QToolButton *m_edit;
    QToolButton *m_delete;
    bool m_editable = true;
};

} // namespace qv
