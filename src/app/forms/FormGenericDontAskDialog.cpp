/*
 * Asks a question in a modal dialog unless a registry value says the user has switched it off.
 * ShowDontAskDialog checks that value first; if the question still stands, it builds a form,
 * passes the texts and buttons to SetQuestion, runs the form and stores the tick. The message
 * waits in m_message until FormShow puts it into the memo and sizes the form by its wrapped lines.
 * Size changes go through SetClientSize, which keeps panel, memo and button row in step.
 */
#include "FormGenericDontAskDialog.h"

#include "u_Localization.h"
#include "u_Modal.h"
#include "u_Registry.h"
#include "u_Settings.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace qv {

namespace {

constexpr QSize kButtonSize(75, 25);
constexpr int kButtonGap = 10;
constexpr int kManyLines = 8;
constexpr int kSomeLines = 3;
constexpr int kWidening = 120;

} // namespace

QString DontAskRegistryKey()
{
    // No separator is added here, so SettingsRegistryKey() has to end in a backslash.
    return SettingsRegistryKey() + QStringLiteral("DontAsk");
}

bool QuestionSwitchedOff(const QString &valueName)
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(DontAskRegistryKey()) || !registry.ValueExists(valueName))
        return false;
    try {
        return registry.ReadBool(valueName);
    } catch (const ERegistryException &) {
        return false;
    }
}

void SetQuestionSwitchedOff(const QString &valueName, bool off)
{
    TRegistry registry(HKEY_CURRENT_USER);
    // When the key cannot be opened, nothing is written and the caller gets no sign of it.
    if (registry.OpenKey(DontAskRegistryKey(), true))
        registry.WriteBool(valueName, off);
}

TfrmGenericDontAskDialog::TfrmGenericDontAskDialog(QWidget *parent) : TfrmQVDialogBase(parent)
{
    pnlDialog->setFrameStyle(QFrame::NoFrame);

    imgConfirmation = Named(new QLabel(pnlDialog), "imgConfirmation");
    imgConfirmation->setGeometry(12, 12, 32, 32);
    imgConfirmation->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    // The memo reads like a label but scrolls a message too long for the
    // screen.
    pnlMemo = Named(new QFrame(pnlDialog), "pnlMemo");
    mmoText = Named(new QTextEdit(pnlMemo), "mmoText");
    mmoText->setFrameStyle(QFrame::NoFrame);
    mmoText->setReadOnly(true);
    mmoText->setFocusPolicy(Qt::NoFocus);
    mmoText->setLineWrapMode(QTextEdit::WidgetWidth);
    mmoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = mmoText->palette();
    // The memo takes the button colour as its background, so it does not stand out as an input
    // field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    mmoText->setPalette(palette);

    cbDontAsk = Named(new QCheckBox(QStringLiteral("&Don't ask me this question again"), pnlDialog), "cbDontAsk");

    // The memo and check box must exist by now, because SetClientSize lays them out. It also
    // resizes the panel by the change in size, so the panel gets its final geometry afterwards and
    // is laid out again.
    SetClientSize(370, 109);
    pnlDialog->setGeometry(8, 8, 355, 59);
    LayoutPanel();
}

void TfrmGenericDontAskDialog::LayoutPanel()
{
    const QSize panel = pnlDialog->size();
    pnlMemo->setGeometry(64, 4, panel.width() - 72, panel.height() - 24);
    mmoText->setGeometry(pnlMemo->rect());
    cbDontAsk->setGeometry(64, panel.height() - 19, panel.width() - 72, 17);
}

void TfrmGenericDontAskDialog::SetClientSize(int width, int height)
{
    // Taken before the base call, which changes height().
    const int grown = height - this->height();
    TfrmQVDialogBase::SetClientSize(width, height);
    LayoutPanel();
    for (TDazurBitBtn *button : std::as_const(m_buttons))
        button->move(button->x(), button->y() + grown);
}

void TfrmGenericDontAskDialog::SetQuestion(const QString &caption, const QString &message, const QString &checkCaption,
                                           TMsgDlgButtons buttons)
{
    setWindowTitle(caption);
    cbDontAsk->setText(checkCaption);
    m_message = message;

    qDeleteAll(m_buttons);
    m_buttons.clear();
    // This removes the inherited OK and Cancel. Their QPointers turn null, which makes the base
    // class skip them when it resizes and leave the form's height alone in FormShow.
    qDeleteAll(findChildren<TDazurBitBtn *>(QString(), Qt::FindDirectChildrenOnly));
    if (buttons.IsEmpty())
        buttons = {mbOK};
    const int panelBottom = pnlDialog->y() + pnlDialog->height();
    // Centres the buttons in the strip below the panel: with a height of 109 and the panel ending
    // at 67, top is 67 + (109 - 67 - 25) / 2 = 75.
    const int top = panelBottom + (height() - panelBottom - kButtonSize.height()) / 2;
    // Buttons appear in the order of the enumeration, whatever order the set was written in.
    for (int kind = mbYes; kind <= mbHelp; ++kind) {
        if (!buttons.Contains(TMsgDlgBtn(kind)))
            continue;
        auto *button = new TDazurBitBtn(TranslateText(QLatin1String(MsgDlgButtonCaption(TMsgDlgBtn(kind)))), this);
        button->setGeometry(QRect(QPoint(0, top), kButtonSize));
        button->SetModalResult(MsgDlgButtonResult(TMsgDlgBtn(kind)));
        button->setDefault(m_buttons.isEmpty());
        m_buttons << button;
    }
    ArrangeButtons();
}

void TfrmGenericDontAskDialog::ArrangeButtons()
{
    const int count = int(m_buttons.size());
    // Counts one gap per button, so the row includes a gap after the last one; the extra
    // kButtonGap below makes up for it. Three buttons give 255, and in a width of 370 they start
    // at (370 + 10 - 255) / 2 = 62.
    const int row = count * kButtonSize.width() + count * kButtonGap;
    if (width() < row + kButtonGap)
        SetClientSize(row + kButtonGap, height());
    int left = (width() + kButtonGap - row) / 2;
    for (TDazurBitBtn *button : std::as_const(m_buttons)) {
        button->move(left, button->y());
        left += kButtonSize.width() + kButtonGap;
    }
}

int TfrmGenericDontAskDialog::MemoLineCount() const
{
    // Lays the message out in a separate document with the memo's font, margin and width, so
    // wrapped lines count and not just paragraphs.
    QTextDocument document;
    document.setDefaultFont(mmoText->font());
    document.setDocumentMargin(mmoText->document()->documentMargin());
    document.setTextWidth(mmoText->width() - 2 * mmoText->frameWidth());
    document.setPlainText(m_message);
    // Asking for the size forces the layout to be completed; without it blocks could still report
    // no lines.
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

void TfrmGenericDontAskDialog::FormShow()
{
    TfrmQVDialogBase::FormShow();
    mmoText->setPlainText(m_message);
    int lines = MemoLineCount();
    if (lines > kManyLines) {
        SetClientSize(width() + kWidening, height());
        ArrangeButtons();
        mmoText->setPlainText(m_message);
        // The wider memo wraps less, so the height must be based on a new count.
        lines = MemoLineCount();
    }
    if (lines < kSomeLines)
        return;
    // With a memo 35 pixels high, five lines add 5 * 17 = 85 pixels.
    int height = this->height() + lines * (mmoText->height() / 2);
    if (const QScreen *screen = this->screen())
        height = std::min(height, screen->availableGeometry().height() - (frameGeometry().height() - this->height()));
    SetClientSize(width(), height);
}

int ShowDontAskDialog(const QString &caption, const QString &message, const QString &checkCaption,
                      const QString &valueName, int defaultResult, TMsgDlgButtons buttons)
{
    if (QuestionSwitchedOff(valueName))
        return defaultResult;
    const std::unique_ptr<TfrmGenericDontAskDialog> dialog = CreateForm<TfrmGenericDontAskDialog>();
    dialog->SetQuestion(caption, message, checkCaption, buttons);
    const int result = ExecModal(*dialog, message);
    // Later calls return defaultResult, not the answer given here.
    if (dialog->cbDontAsk->isChecked() && result != mrCancel)
        SetQuestionSwitchedOff(valueName, true);
    return result;
}

} // namespace qv
