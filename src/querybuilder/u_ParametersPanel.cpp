/*
 * Shows the query's parameters in a box of the work area and lets the author add, edit and delete
 * them. The entries live in the table map; the panel sends changes there and keeps the list's
 * current row in step. Adding and editing both pass through EditParameterDialog, which returns an
 * entry that the caller stores only when it was accepted. UpdateParameterButtons derives the state
 * of the buttons from the list's selection, and EditParameter relies on that state to refuse a
 * call, so it has to run after each change of selection or editability.
 */
#include "u_ParametersPanel.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_PVX_DatabaseUtils.h"
#include "u_QueryModel.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace qv {

// Draws through a QPixmap, so the application object must exist before the first call.
QImage ParameterGlyph(TParameterGlyph kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case TParameterGlyph::Add:
        painter.setPen(QPen(QColor(0x2E, 0x8B, 0x32), 3));
        painter.drawLine(8, 3, 8, 13);
        painter.drawLine(3, 8, 13, 8);
        break;
    case TParameterGlyph::Edit:
        painter.setPen(QPen(QColor(0x35, 0x5E, 0xA8), 3));
        painter.drawLine(4, 12, 12, 4);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(3, 13, 5, 13);
        break;
    case TParameterGlyph::Delete:
        painter.setPen(QPen(QColor(0xC6, 0x28, 0x28), 3));
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
        break;
    }
    return pixmap.toImage();
}

namespace {

QToolButton *ParameterButton(QWidget *row, TParameterGlyph glyph, const char *hint)
{
    auto *button = new QToolButton(row);
    button->setFixedSize(24, 24);
    button->setIcon(QIcon(QPixmap::fromImage(ParameterGlyph(glyph))));
    button->setToolTip(TranslateText(QLatin1String(hint)));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The base class is constructed first, so m_aliasRow already exists when the buttons are created
// as its children.
TParameterPanel::TParameterPanel(TWorkAreaHost *area, TTableBox *box)
    : TTablePanel(area, box), m_add(ParameterButton(m_aliasRow, TParameterGlyph::Add, "Add")),
      m_edit(ParameterButton(m_aliasRow, TParameterGlyph::Edit, "Edit")),
      m_delete(ParameterButton(m_aliasRow, TParameterGlyph::Delete, "Delete"))
{
    // The buttons are 24 pixels wide, so steps of 25 leave a gap of one pixel.
    m_add->move(0, 0);
    m_edit->move(25, 0);
    m_delete->move(50, 0);
    connect(m_add, &QToolButton::clicked, this, Guarded(this, [this] { AddParameter(); }));
    connect(m_edit, &QToolButton::clicked, this, Guarded(this, [this] { EditParameter(); }));
    connect(m_delete, &QToolButton::clicked, this, Guarded(this, [this] {
                if (m_delete->isEnabled())
                    DeleteParameterEntry(m_list->currentRow());
                m_list->setFocus();
            }));
    connect(m_list, &QListWidget::itemClicked, this, Guarded(this, &TParameterPanel::UpdateParameterButtons));
    connect(m_list, &QListWidget::currentRowChanged, this, Guarded(this, &TParameterPanel::UpdateParameterButtons));
    connect(m_list, &QListWidget::itemSelectionChanged, this, Guarded(this, &TParameterPanel::UpdateParameterButtons));
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    m_title->setPalette(titleColours);
    // These virtual methods are called here because a call from the base constructor would not
    // reach the overrides of this class.
    ShowSelected(false);
    LayoutParts();
    UpdateParameterButtons();
}

void TParameterPanel::LayoutParts()
{
    // The base layout goes first, because the position of the row is read from it and the list and
    // title are then placed anew.
    TTablePanel::LayoutParts();
    const int rowHeight = m_editable ? m_add->height() : 0;
    QRect row = m_aliasRow->geometry();
    row.setHeight(rowHeight);
    m_aliasRow->setGeometry(row);
    m_aliasRow->setVisible(m_editable);
    const int listTop = row.top() + rowHeight + 1;
    // With the row at 20 and a height of 150, an editable panel puts the list at 20 + 24 + 1 = 45
    // with a height of 104. The lower bound of 0 covers a panel too short for any list.
    m_list->setGeometry(1, listTop, width() - 2, std::max(0, height() - listTop - 1));
    m_title->setGeometry(4, 0, width() - 5, m_title->height());
}

void TParameterPanel::ShowSelected(bool selected)
{
    QPalette colours = palette();
    // setColor without a group sets the colour for all groups, so the chosen shade stays when the
    // window gains or loses focus.
    colours.setColor(QPalette::Window, colours.color(selected ? QPalette::Active : QPalette::Inactive,
                                                     selected ? QPalette::Highlight : QPalette::Mid));
    setPalette(colours);
    // Clearing the selection also disables Edit and Delete, through the itemSelectionChanged
    // connection.
    if (!selected)
        m_list->clearSelection();
}

void TParameterPanel::FillFieldList()
{
    TTablePanel::FillFieldList();
    UpdateParameterButtons();
}

void TParameterPanel::SetEditable(bool editable)
{
    m_editable = editable;
    LayoutParts();
    UpdateParameterButtons();
}

void TParameterPanel::UpdateParameterButtons()
{
    const QListWidgetItem *current = m_list->currentItem();
    // The current item survives a cleared selection, so it must also be selected before Edit and
    // Delete are offered.
    const bool editable = m_editable && m_list->count() > 0 && current && current->isSelected();
    m_add->setEnabled(m_editable);
    m_edit->setEnabled(editable);
    m_delete->setEnabled(editable);
}

void TParameterPanel::ListDoubleClicked(QListWidgetItem *)
{
    m_dragging = false;
    if (!m_editable)
        return;
    if (m_list->currentItem() && m_list->count() > 0)
        EditParameter();
    else
        AddParameter();
}

void TParameterPanel::TitleDoubleClicked()
{
    // Needs no check of its own: EditParameter refuses when its button is disabled or there is no
    // current entry.
    EditParameter();
}

bool TParameterPanel::EditParameterDialog(TParameterEntry &entry, int index)
{
    // The record takes the element out of the entry for the time of the dialog; the assignment
    // after the loop hands it back, on a cancel too.
    TParameterRecord record{entry.Name, entry.SqlType, entry.DefaultValue, entry.Element.release()};
    const TParameterBox &box = *m_area->Model().WorkArea().ParameterBox();
    bool accepted = false;
    while (EditParameterElement(record)) {
        // For a new parameter the index is -1, so no entry is exempt from the comparison. On a
        // clash the loop opens the editor again with the values just typed.
        if (box.FindOtherParameter(record.Name, index) < 0) {
            accepted = true;
            break;
        }
        // The name is filled in after the translation, so a translated text must keep the %s.
        MessageDlg(TranslateText(QStringLiteral("The parameter \"%s\" already exists for this SQL statement."))
                       .replace(QLatin1String("%s"), record.Name),
                   mtError, {mbOK});
    }
    entry = TParameterEntry{record.Name, record.SqlType, record.DefaultValueExpression,
                            TOwnedElement(std::move(record.Element))};
    if (accepted)
        TellOwner();
    return accepted;
}

void TParameterPanel::TellOwner()
{
    // A model may have no owner; the change then stays within the model.
    if (TQueryModelOwner *owner = m_area->Model().Owner())
        owner->ParametersChanged();
}

bool TParameterPanel::AddParameter()
{
    TParameterEntry entry;
    const bool accepted = EditParameterDialog(entry, -1);
    if (accepted) {
        TTableMap &map = m_area->Model().WorkArea();
        map.AddParameterEntry(entry);
        FillFieldList();
        // The new entry is the last one, and the list must be refilled before its row can be made
        // current.
        m_list->setCurrentRow(m_list->count() - 1);
    }
    m_list->setFocus();
    return accepted;
}

bool TParameterPanel::EditParameter()
{
    const int index = m_list->currentRow();
    TTableMap &map = m_area->Model().WorkArea();
    const TParameterEntry *current = map.ParameterBox()->GetParameterEntry(index);
    if (!m_edit->isEnabled() || !current)
        return false;
    // The editor works on a copy: a cancel leaves the entry and its element
    // as they were.
    TParameterEntry copy = *current;
    const bool accepted = EditParameterDialog(copy, index);
    if (accepted) {
        map.ReplaceParameterEntry(index, copy);
        m_list->setCurrentRow(index);
    }
    m_list->setFocus();
    return accepted;
}

bool TParameterPanel::DeleteParameterEntry(int index)
{
    if (!m_area->Model().WorkArea().DeleteParameterEntry(index))
        return false;
    // The count is read after the deletion. With two rows left, deleting index 2 selects row 1 and
    // deleting index 1 stays at row 1; with none left the result is -1, no current row.
    m_list->setCurrentRow(std::min(index, m_list->count() - 1));
    // The window keeps the report's parameters only when told of a change.
    TellOwner();
    return true;
}

} // namespace qv
