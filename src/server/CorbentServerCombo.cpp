/*
 * Fills a combo box with server profile names, paints them with icons, and adds, edits or deletes
 * profiles from it. RefreshItems does the reloading, with the widget's signals blocked, and ends
 * in Settle, which notes the selection in m_settledText. ItemActivated compares the user's pick
 * with that note to tell a change from a repeated click. The methods that change the profile list
 * save or delete first, then reload and select through SetCurrentServer, and emit ServerChanged
 * last.
 */
#include "CorbentServerCombo.h"

#include "FormConfigureXJPVX.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_CorePVX.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Text.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace qv {

namespace {

constexpr int kItemHeight = 34;
constexpr int kIconSize = 32;
// Less than the icon's width of 32: the drawing ends near x = 20 and the rest of the pixmap is
// transparent.
constexpr int kTextOffset = 22;

// The server icon, and with a plus sign the add icon, 32 by 32, drawn into
// the left part of the cell so that the text can follow close by.
QPixmap ServerIcon(bool add)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 70), 1));
    for (int unit = 0; unit < 3; ++unit) {
        // Three stacked units with tops at 4.5, 11.5 and 18.5, each 6 high, which leaves a gap of
        // 1 between them.
        const QRectF box(1.5, 4.5 + unit * 7, 16, 6);
        painter.setBrush(QColor(200, 204, 214));
        painter.drawRoundedRect(box, 1.5, 1.5);
        painter.setBrush(QColor(40, 170, 60));
        painter.drawEllipse(QPointF(box.right() - 3, box.center().y()), 1.2, 1.2);
    }
    if (add) {
        painter.setPen(QPen(QColor(20, 110, 20), 2.5));
        painter.drawLine(QPointF(15, 22), QPointF(15, 30));
        painter.drawLine(QPointF(11, 26), QPointF(19, 26));
    }
    return pixmap;
}

class TServerItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class measures the text; the offset makes room for the icon, and the height is
        // fixed so that the 32 pixel icon fits.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + kTextOffset, kItemHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Built at the first paint and then shared, because a QPixmap can only be made once the
        // application object exists.
        static const QPixmap server = ServerIcon(false);
        static const QPixmap add = ServerIcon(true);
        const QRect rect = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->save();
        painter->fillRect(rect, option.palette.color(QPalette::Base));
        painter->drawPixmap(rect.left() + 2, rect.top(), text == TCorbentServerCombo::AddItemText() ? add : server);
        const bool selected = option.state & QStyle::State_Selected;
        // In a row 200 wide starting at 0, the text runs from 24 to 198, clear of the icon and 2
        // pixels short of the right edge.
        const QRect textRect(rect.left() + 2 + kTextOffset, rect.top() + 1, rect.width() - kTextOffset - 4,
                             rect.height() - 2);
        // Only the text is highlighted, with a pixel more on either side, so the icon keeps its
        // plain background.
        const QRect textBounds =
            option.fontMetrics.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text).adjusted(-1, 0, 1, 0);
        if (selected)
            painter->fillRect(textBounds, option.palette.color(QPalette::Highlight));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A 1 pixel pen draws the right and bottom lines just outside the rectangle, so it is
            // shrunk by one to stay within the row.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

TCorbentServerCombo::TCorbentServerCombo(QWidget *parent)
    : TBetterWideComboBox(parent), m_addServerCaption(AddItemText())
{
    setItemDelegate(new TServerItemDelegate(this));
    setMaxVisibleItems(10);
    resize(200, height());
    // QComboBox emits activated only for a choice by the user, even of the same item again, so
    // selecting from code does not reach ItemActivated.
    connect(this, &QComboBox::activated, this, Guarded(this, &TCorbentServerCombo::ItemActivated));
    RefreshItems();
}

QString TCorbentServerCombo::AddItemText()
{
    return QStringLiteral("Add PVX Server...");
}

QString TCorbentServerCombo::CurrentServer() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void TCorbentServerCombo::SetCurrentServer(const QString &name)
{
    // Reloaded first so that a profile just added or renamed can be found. A name that is not
    // listed gives -1, which selects nothing.
    RefreshItems();
    setCurrentIndex(name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString));
    Settle();
}

void TCorbentServerCombo::SetServerTypes(TServerTypes types)
{
    m_serverTypes = types;
    RefreshItems();
}

void TCorbentServerCombo::RefreshItems()
{
    // Read before clear(), which drops the selection.
    const QString remembered = CurrentServer();
    const QSignalBlocker blocker(this);
    clear();
    QStringList names;
    ListServerNames(m_serverTypes, names);
    addItems(names);
    if (m_serverTypes.testFlag(stPVX))
        addItem(m_addServerCaption);
    const bool keep = !remembered.isEmpty() && remembered != AddItemText();
    // Set even when it is -1, because a combo box may select its first item by itself when an
    // empty list is filled.
    setCurrentIndex(keep ? findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    Settle();
}

void TCorbentServerCombo::Settle()
{
    m_settledText = CurrentServer();
}

void TCorbentServerCombo::showPopup()
{
    // Has to come before the base call, so that the list opens with the current profiles.
    RefreshItems();
    TBetterWideComboBox::showPopup();
}

void TCorbentServerCombo::ItemActivated(int index)
{
    if (itemText(index) == AddItemText()) {
        // Copied because Settle overwrites the member. The combo box already shows the add item
        // here, so this is the only record of the earlier choice.
        const QString previous = m_settledText;
        if (!AddRecord()) {
            // Back to the choice before, as though nothing was picked.
            const QSignalBlocker blocker(this);
            setCurrentIndex(previous.isEmpty() ? -1 : findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive));
            Settle();
        }
        return;
    }
    // With "A" settled, picking "A" again emits only ServerClicked; picking "B" emits
    // ServerChanged and then ServerClicked.
    const bool changed = CurrentServer() != m_settledText;
    Settle();
    if (changed)
        Q_EMIT ServerChanged();
    Q_EMIT ServerClicked();
}

bool TCorbentServerCombo::AddRecord()
{
    TServerRecordManager *manager = ServerRecordManager();
    if (!manager)
        return false;
    // The record joins the manager's list before it is edited, so each way out below must either
    // save it or delete it.
    const int index = manager->Add();
    const std::shared_ptr<TServerRecord> record = manager->GetRecord(index);
    record->ServerType = stPVX;
    bool accepted = false;
    try {
        accepted = EditServerProfile(*record);
    } catch (const std::exception &) {
        // An exception from the dialog counts as Cancel, so that the new record is still removed.
        accepted = false;
    }
    if (!accepted) {
        // The index is looked up again, as the list may have changed while the dialog was open.
        manager->Delete(manager->IndexOfRecord(*record));
        return false;
    }
    manager->SaveProfile(manager->IndexOfRecord(*record));
    SetCurrentServer(record->Name);
    Q_EMIT ServerChanged();
    return true;
}

bool TCorbentServerCombo::EditCurrentRecord()
{
    std::shared_ptr<TServerRecord> record;
    if (CurrentServer().isEmpty() || !FindServerByName(CurrentServer(), record))
        return false;
    // Copied now, because the dialog writes the new name into the same record.
    const QString oldName = record->Name;
    if (!EditServerProfile(*record))
        return false;
    // A rename moves the profile to the key of its new name; the old key
    // goes first, so that a change of letter case alone keeps the profile.
    if (record->Origin == soRegistry && !oldName.isEmpty() && oldName != record->Name)
        RemoveServerProfileKey(oldName);
    SaveListedProfile(*record);
    SetCurrentServer(record->Name);
    Q_EMIT ServerChanged();
    return true;
}

bool TCorbentServerCombo::DeleteCurrentRecord()
{
    std::shared_ptr<TServerRecord> record;
    TServerRecordManager *manager = ServerRecordManager();
    if (!manager || CurrentServer().isEmpty() || !FindServerByName(CurrentServer(), record))
        return false;
    if (MessageDlg(FormatText(TranslateText(QStringLiteral("Are you sure you want to delete the PVX server named "
                                                           "\"%s\"?")),
                              {record->Name}),
                   mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    manager->Delete(manager->IndexOfRecord(*record));
    // An empty name leaves nothing selected once the list is reloaded.
    SetCurrentServer(QString());
    Q_EMIT ServerChanged();
    return true;
}

} // namespace qv
