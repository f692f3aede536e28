/*
 * Edits a label's text in a plain memo and returns it with the line breaks it came with.
 * EditTextDialog notes the break in use, shows the text with LF breaks only, and converts back
 * after OK. The form restores its placement when it is created and saves it when it is destroyed,
 * so the position is kept after Cancel as well as after OK.
 */
#include "FormTextEdit.h"

#include "DazurButton.h"
#include "u_Modal.h"
#include "u_Settings.h"

#include <QPlainTextEdit>

namespace qv {

namespace {

const QString kTextEditorPlacement = QStringLiteral("Pos_TextEditor");

// The line break a text uses: its first CR LF, CR or LF decides; LF for a
// text of one line.
QString TextLineBreak(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('\r'));
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    // "a", CR, LF, "b" has the CR at 1 and the LF at 2, so the answer is CR LF; "a", CR, "b", LF
    // has them at 1 and 3, so it is CR.
    if (at < 0 || (lineFeed >= 0 && lineFeed < at))
        return QStringLiteral("\n");
    return lineFeed == at + 1 ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

} // namespace

TfrmTextEdit::TfrmTextEdit(QWidget *parent) : TQVForm<QDialog>(parent)
{
    setWindowTitle(QStringLiteral("Edit Label Text"));
    SetDialogBorder(true);
    SetPosition(poMainFormCenter);
    setFont(QFont(QStringLiteral("MS Shell Dlg 2"), 8));

    memoExpression = Named(new QPlainTextEdit(this), "memoExpression");
    memoExpression->setTabChangesFocus(false);
    memoExpression->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoExpression->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoExpression->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoExpression->setGeometry(8, 8, 350, 81);

    btnInsert = Named(new TDazurBitBtn(QStringLiteral("&OK"), this), "btnInsert");
    btnInsert->SetModalResult(mrOk);
    btnCancel = Named(new TDazurBitBtn(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->SetModalResult(mrCancel);
    // Both buttons 8 pixels under the memo, right-aligned to it, OK on the
    // left; the client area ends 8 pixels beyond the memo and the buttons.
    const QRect memo = memoExpression->geometry();
    // QRect's bottom() and right() lie one pixel inside the edge, hence the + 1. The memo ends at
    // 358 by 89, so the buttons start at y 97, Cancel at x 283 and OK at x 203, and the client
    // area is 366 by 130.
    const int top = memo.bottom() + 1 + 8;
    btnCancel->setGeometry(memo.right() + 1 - 75, top, 75, 25);
    btnInsert->setGeometry(btnCancel->x() - 5 - 75, top, 75, 25);
    SetClientSize(memo.right() + 1 + 8, top + 25 + 8);
}

TfrmTextEdit::~TfrmTextEdit()
{
    SaveWindowPlacement(kTextEditorPlacement);
}

void TfrmTextEdit::FormCreate()
{
    RestoreWindowPlacement(kTextEditorPlacement, false);
}

bool EditTextDialog(QString &text)
{
    const std::unique_ptr<TfrmTextEdit> form = CreateForm<TfrmTextEdit>(MainWindow());
    if (GetSetting(siUseUnicodeFonts).toBool())
        form->memoExpression->setFont(QFont(QStringLiteral("Arial Unicode MS"), 9));
    const QString lineBreak = TextLineBreak(text);
    QString shown = text;
    // CR LF must be replaced first; if single CRs went first, each CR LF would turn into two line
    // breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    form->memoExpression->setPlainText(shown);
    // With everything selected, typing at once replaces the whole text.
    form->memoExpression->selectAll();
    form->memoExpression->setFocus();
    if (ExecModal(*form, form->windowTitle()) != mrOk)
        return false;
    QString edited = form->memoExpression->toPlainText();
    // The memo's text separates lines with LF, so only a text that used another break needs
    // converting.
    if (lineBreak != QLatin1String("\n"))
        edited.replace(QLatin1Char('\n'), lineBreak);
    text = edited;
    return true;
}

} // namespace qv
