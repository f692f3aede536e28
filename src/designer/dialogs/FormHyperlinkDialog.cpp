/*
 * Shows an element's hyperlink for editing and turns the answer back into a link type and four
 * texts. EditHyperlink drives it: it sets the tab, radio buttons and fields from the stored
 * values, runs the dialog modally and writes back after OK or "Clear Link". While the dialog is
 * open, LocationClick and ExtraClick keep the controls in line with the radio buttons, and
 * btnOKClick lets it close once the fields pass. The link type has no control of its own; it is
 * derived at the end from the active tab, the radio buttons and whether the anchor or page is
 * filled.
 */
#include "FormHyperlinkDialog.h"

#include "OKDialog.h"
#include "u_Application.h"
#include "u_DTDParser.h"
#include "u_Localization.h"
#include "u_Modal.h"
#include "u_ReportItemUtils.h"
#include "u_SharedRegistry.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

namespace {

constexpr int kHyperlinkHelpContext = 36;

// The controls of one row, handed back so that the caller can keep those it needs. Their Qt parent
// owns them; these are plain pointers.
struct THyperlinkField
{
    QLabel *Label;
    QLineEdit *Edit;
    TDazurBitBtn *Button;
};

// A label, its field and a "..." button that runs the expression builder
// on the field's text under `builderName`.
THyperlinkField AddHyperlinkField(QWidget *parent, QVBoxLayout &layout, const QString &caption, const char *name,
                                  const QString &builderName)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    auto *field = Named(new QLineEdit(parent), name);
    auto *dots = new TDazurBitBtn(QStringLiteral("..."), parent);
    dots->setFixedWidth(25);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field, 1);
    row->addWidget(dots);
    layout.addLayout(row);
    // The field is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards. The builder edits a copy, which reaches the field only when the call
    // returns true.
    QObject::connect(dots, &QPushButton::clicked, field, Guarded(field, [field, builderName] {
                         QString text = field->text();
                         if (EditExpressionChecked(text, TranslateText(builderName), nullptr, false, ActiveReport()))
                             field->setText(text);
                     }));
    return {label, field, dots};
}

// The text of a reference shown in the URL field: a single double-quoted
// literal without its quotes, anything else as written.
bool IsQuotedLiteral(const QString &reference)
{
    // "abc" in quotes passes; "a" + "b" also starts and ends with a quote but fails because of the
    // quotes in between, and a lone quote fails the length test.
    return reference.size() >= 2 && reference.startsWith(QLatin1Char('"')) && reference.endsWith(QLatin1Char('"')) &&
           !reference.mid(1, reference.size() - 2).contains(QLatin1Char('"'));
}

// A page number (an empty page falls back to no page): an optional sign and decimal digits within 32 bits.
bool IsWholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // toInt sets the range and the pattern sets the characters: 2147483648 matches the pattern but
    // overflows toInt, +5 passes both, and 1.5 fails both.
    text.toInt(&ok);
    return ok && digits.match(text).hasMatch();
}

} // namespace

TfrmHyperlinkDialog::TfrmHyperlinkDialog(QWidget *parent) : TfrmQVDialogBase(parent)
{
    setObjectName(QStringLiteral("frmHyperlinkDialog"));
    setWindowTitle(QStringLiteral("Hyperlink"));
    SetClientSize(414, 323);
    pnlDialog->setGeometry(8, 8, 398, 272);
    auto *layout = new QVBoxLayout(pnlDialog);
    auto *info = new QLabel(QStringLiteral("An element can either be an Anchor name or Hyperlink to another location.  "
                                           "(Similar to the way the <a> tag behaves in HTML.)"),
                            pnlDialog);
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    layout->addWidget(info);
    pcHyperlink = Named(new QTabWidget(pnlDialog), "pcHyperlink");
    layout->addWidget(pcHyperlink, 1);

    tsAnchor = new QWidget;
    auto *anchorLayout = new QVBoxLayout(tsAnchor);
    edAnchorName = AddHyperlinkField(tsAnchor, *anchorLayout, QStringLiteral("Anchor &Name:"), "edAnchorName",
                                     QStringLiteral("Anchor"))
                       .Edit;
    anchorLayout->addStretch(1);
    pcHyperlink->addTab(tsAnchor, QStringLiteral("&Anchor"));

    tsHyperlink = new QWidget;
    auto *linkLayout = new QVBoxLayout(tsHyperlink);
    auto *location = new QGroupBox(QStringLiteral("Hyperlink Location"), tsHyperlink);
    auto *locationRow = new QHBoxLayout(location);
    rbURL = Named(new QRadioButton(QStringLiteral("&URL"), location), "rbURL");
    rbLocal = Named(new QRadioButton(QStringLiteral("&Anchor within this report"), location), "rbLocal");
    locationRow->addWidget(rbURL);
    locationRow->addWidget(rbLocal);
    // The button ids are the enum values, so checkedId() can be compared with kLocationURL and
    // kLocationLocal.
    rgHyperlinktype = new QButtonGroup(this);
    rgHyperlinktype->addButton(rbURL, kLocationURL);
    rgHyperlinktype->addButton(rbLocal, kLocationLocal);
    rbURL->setChecked(true);
    linkLayout->addWidget(location);

    const THyperlinkField url =
        AddHyperlinkField(tsHyperlink, *linkLayout, QStringLiteral("&URL:"), "edURL", QStringLiteral("URL"));
    lblURL = url.Label;
    edURL = url.Edit;
    btnURL = url.Button;
    auto *example = new QLabel(QStringLiteral("e.g. http://www.example.com/index.html"), tsHyperlink);
    linkLayout->addWidget(example);

    auto *extra = new QGroupBox(QStringLiteral("Extra Information for URL"), tsHyperlink);
    auto *extraLayout = new QVBoxLayout(extra);
    auto *extraRow = new QHBoxLayout;
    rbNone = Named(new QRadioButton(QStringLiteral("&None"), extra), "rbNone");
    rbAnchorName = Named(new QRadioButton(QStringLiteral("&Anchor Name"), extra), "rbAnchorName");
    rbPageNumber = Named(new QRadioButton(QStringLiteral("&Page Number"), extra), "rbPageNumber");
    rgExtra = new QButtonGroup(this);
    rgExtra->addButton(rbNone, kExtraNone);
    rgExtra->addButton(rbAnchorName, kExtraAnchor);
    rgExtra->addButton(rbPageNumber, kExtraPage);
    rbNone->setChecked(true);
    extraRow->addWidget(rbNone);
    extraRow->addWidget(rbAnchorName);
    extraRow->addWidget(rbPageNumber);
    extraLayout->addLayout(extraRow);
    nbExtra = Named(new QStackedWidget(extra), "nbExtra");
    auto *anchorPage = new QWidget;
    auto *anchorPageLayout = new QVBoxLayout(anchorPage);
    edAnchor = AddHyperlinkField(anchorPage, *anchorPageLayout, QStringLiteral("An&chor:"), "edAnchor",
                                 QStringLiteral("Anchor"))
                   .Edit;
    auto *pagePage = new QWidget;
    auto *pagePageLayout = new QVBoxLayout(pagePage);
    edPage =
        AddHyperlinkField(pagePage, *pagePageLayout, QStringLiteral("&Page"), "edPage", QStringLiteral("Page")).Edit;
    // The order of these two calls fixes the indexes ExtraClick uses: 0 for the anchor, 1 for the
    // page number.
    nbExtra->addWidget(anchorPage);
    nbExtra->addWidget(pagePage);
    // The notebook keeps its room while hidden, so choosing "None" moves
    // nothing and the dialog is sized for the notebook from the start.
    QSizePolicy notebookPolicy = nbExtra->sizePolicy();
    notebookPolicy.setRetainSizeWhenHidden(true);
    nbExtra->setSizePolicy(notebookPolicy);
    nbExtra->setVisible(false);
    extraLayout->addWidget(nbExtra);
    linkLayout->addWidget(extra);
    linkLayout->addStretch(1);
    pcHyperlink->addTab(tsHyperlink, QStringLiteral("&Hyperlink"));

    for (QLineEdit *field : {edAnchorName, edAnchor, edPage})
        field->installEventFilter(this);
    // The panel grows to what its controls need in the current font and
    // language; OK and Cancel follow.
    const int panelWidth = std::max(pnlDialog->width(), pnlDialog->minimumSizeHint().width());
    // The wrapped text at the top needs more lines in a narrower panel, so the height is asked for
    // at the final width. heightForWidth gives -1 when the height does not depend on the width,
    // and the maximum then ignores it.
    const int panelHeight =
        std::max({pnlDialog->height(), pnlDialog->sizeHint().height(), pnlDialog->heightForWidth(panelWidth)});
    // The dialog grows by as much as the panel lacks: a panel 398 wide that needs 450 makes the
    // dialog 52 wider.
    SetClientSize(width() + panelWidth - pnlDialog->width(), height() + panelHeight - pnlDialog->height());

    btnHelp = Named(new TDazurBitBtn(QStringLiteral("&Help"), this), "btnHelp");
    // Help takes the place of Cancel, Cancel that of OK, then OK moves 78 to the left and "Clear
    // Link" goes 78 further. The order matters, since a step reads a position that a later one
    // changes.
    btnHelp->setGeometry(btnCancel->geometry());
    btnCancel->move(btnOK->pos());
    btnOK->move(btnOK->x() - 78, btnOK->y());
    btnClearLink = Named(new TDazurBitBtn(QStringLiteral("C&lear Link"), this), "btnClearLink");
    btnClearLink->setGeometry(btnOK->geometry().translated(-78, 0));
    // EditHyperlink takes mrAbort as the wish to clear the link. This button is not connected to
    // btnOKClick, so the fields are not checked.
    btnClearLink->SetModalResult(mrAbort);
    // Tab runs through the buttons in the order they are shown.
    setTabOrder(btnClearLink, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnHelp);
    connect(btnHelp, &QPushButton::clicked, this,
            Guarded(this, [] { TApplication::HelpContext(kHyperlinkHelpContext); }));
    // With mrNone the button does not end the dialog by itself; btnOKClick calls done(mrOk) after
    // its checks.
    btnOK->SetModalResult(mrNone);
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    // idClicked comes from clicks and not from setChecked, so code that sets the radio buttons has
    // to call LocationClick or ExtraClick itself.
    connect(rgHyperlinktype, &QButtonGroup::idClicked, this, Guarded(this, [this] { LocationClick(); }));
    connect(rgExtra, &QButtonGroup::idClicked, this, Guarded(this, [this] { ExtraClick(); }));
    LocationClick();
}

void TfrmHyperlinkDialog::LocationClick()
{
    const bool url = rgHyperlinktype->checkedId() == kLocationURL;
    // "None" is switched together with the URL controls, because a link within the report needs an
    // anchor or a page as its target.
    for (QWidget *control : {static_cast<QWidget *>(lblURL), static_cast<QWidget *>(edURL),
                             static_cast<QWidget *>(btnURL), static_cast<QWidget *>(rbNone)})
        control->setEnabled(url);
    QPalette colours = edURL->palette();
    colours.setColor(QPalette::Base, palette().color(url ? QPalette::Base : QPalette::Button));
    edURL->setPalette(colours);
    // This runs for both locations, so "None" does not survive a call. EditHyperlink therefore
    // sets rbNone after calling this method, not before.
    if (!rbAnchorName->isChecked() && !rbPageNumber->isChecked())
        rbAnchorName->setChecked(true);
    ExtraClick();
}

void TfrmHyperlinkDialog::ExtraClick()
{
    nbExtra->setVisible(!rbNone->isChecked());
    nbExtra->setCurrentIndex(rbPageNumber->isChecked() ? 1 : 0);
}

void TfrmHyperlinkDialog::btnOKClick()
{
    // The lambda returns nothing, so "return refuse(...)" shows the message, moves the focus and
    // leaves the click handler with the dialog still open.
    const auto refuse = [](QLineEdit *field, const char *message) {
        ShowErrorBox(TranslateText(QLatin1String(message)));
        field->setFocus();
    };
    const char *const kNoSpaces = "Anchor names cannot have spaces in them.";
    // Only the tab in front is checked, the same tab from which EditHyperlink derives the type.
    // Texts are trimmed before the test, as they are before being stored, so blanks at the ends do
    // no harm.
    if (pcHyperlink->currentWidget() == tsAnchor) {
        if (edAnchorName->text().trimmed().contains(QLatin1Char(' ')))
            return refuse(edAnchorName, kNoSpaces);
    } else {
        if (rgHyperlinktype->checkedId() == kLocationURL && edURL->text().trimmed().isEmpty())
            return refuse(edURL, "When using a remote hyperlink a URL is required.");
        if (rbAnchorName->isChecked() && edAnchor->text().trimmed().contains(QLatin1Char(' ')))
            return refuse(edAnchor, kNoSpaces);
        // An empty page passes: EditHyperlink then stores "None" for a link within the report and
        // "Reference" for a URL.
        const QString pageText = edPage->text().trimmed();
        if (rbPageNumber->isChecked() && !pageText.isEmpty() && !IsWholeNumber(pageText))
            return refuse(edPage, "Page links can only have whole numbers in them");
    }
    done(mrOk);
}

// Returning true swallows the key. Text that is pasted or comes from the expression builder does
// not pass through here as typed keys; btnOKClick checks it.
bool TfrmHyperlinkDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Keys with Ctrl held go through, since Ctrl+V and the like carry control characters that the
    // page field would otherwise refuse.
    if (event->type() == QEvent::KeyPress && !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (watched == edPage) {
            static const QString kPageKeys = QStringLiteral("0123456789\b\t\x1b");
            // Keys without text, such as the arrows, pass; of the others the page field takes
            // digits, Backspace, Tab and Escape.
            if (!text.isEmpty() && (text.size() != 1 || !kPageKeys.contains(text.at(0))))
                return true;
        } else if (text == QLatin1String(" ")) {
            return true;
        }
    }
    return TfrmQVDialogBase::eventFilter(watched, event);
}

bool EditHyperlink(TXMLAttribute *type, TXMLElement *anchorName, TXMLElement *reference, TXMLElement *page,
                   TXMLElement *anchor)
{
    if (!type || !anchorName || !reference || !page || !anchor)
        return false;
    const std::unique_ptr<TfrmHyperlinkDialog> form = CreateForm<TfrmHyperlinkDialog>(MainWindow());
    const QString kind = type->Value;
    const bool local = kind == QLatin1String("LocalAnchor") || kind == QLatin1String("LocalPage");
    if (kind != QLatin1String("None")) {
        form->pcHyperlink->setCurrentWidget(form->tsHyperlink);
        (local ? form->rbLocal : form->rbURL)->setChecked(true);
        // setChecked does not trigger this by itself. For "Reference" the call moves the choice to
        // "Anchor Name", the next line sets it back to "None", and neither ending below matches;
        // for "RemotePage" the ending "Page" then selects the page number.
        form->LocationClick();
        form->rbNone->setChecked(true);
        if (kind.endsWith(QLatin1String("Anchor")))
            form->rbAnchorName->setChecked(true);
        else if (kind.endsWith(QLatin1String("Page")))
            form->rbPageNumber->setChecked(true);
    } else {
        form->pcHyperlink->setCurrentWidget(form->tsAnchor);
        form->rbNone->setChecked(true);
    }
    form->ExtraClick();
    const QString storedReference = reference->Text.trimmed();
    // Kept until after the dialog, where it decides whether an unchanged text gets its quotes
    // back.
    const bool literal = IsQuotedLiteral(storedReference);
    const QString shownURL = literal ? storedReference.mid(1, storedReference.size() - 2) : storedReference;
    form->edAnchorName->setText(anchorName->Text);
    form->edURL->setText(shownURL);
    form->edAnchor->setText(anchor->Text);
    form->edPage->setText(page->Text);

    const int answer = ExecModal(*form, form->windowTitle());
    if (answer == mrAbort) {
        for (TXMLElement *text : {anchorName, reference, page, anchor})
            text->Text.clear();
        type->Value = QStringLiteral("None");
        return true;
    }
    // Nothing has been written up to here, so any other answer leaves the type and the texts as
    // they were.
    if (answer != mrOk)
        return false;
    anchorName->Text = form->edAnchorName->text().trimmed();
    anchor->Text = form->edAnchor->text().trimmed();
    page->Text = form->edPage->text().trimmed();
    // A literal shown as index.html and left alone is not an unchanged expression, so it goes to
    // the last branch and gets its quotes again. An expression such as Base + Name, left alone,
    // matches shownURL and is stored without quotes.
    const QString url = form->edURL->text().trimmed();
    // An expression left as it was shown stays as written; a typed text is
    // a URL unless it holds a double quote.
    if (url.isEmpty())
        reference->Text.clear();
    else if ((!literal && url == shownURL.trimmed()) || url.contains(QLatin1Char('"')))
        reference->Text = url;
    else
        reference->Text = QLatin1Char('"') + url + QLatin1Char('"');

    const bool toAnchor = form->rbAnchorName->isChecked();
    const bool toPage = form->rbPageNumber->isChecked();
    // With "None" chosen this looks at the page text, but the "Reference" branch below is then
    // taken before `filled` is used.
    const bool filled = toAnchor ? !anchor->Text.isEmpty() : !page->Text.isEmpty();
    // The anchor tab wins over all the radio buttons. Otherwise a local link to page 3 gives
    // "LocalPage", a local link with an empty page "None", and a URL with an empty page
    // "Reference".
    if (form->pcHyperlink->currentWidget() == form->tsAnchor)
        type->Value = QStringLiteral("None");
    else if (form->rgHyperlinktype->checkedId() == TfrmHyperlinkDialog::kLocationLocal)
        type->Value = QString::fromLatin1(!filled ? "None" : toAnchor ? "LocalAnchor" : "LocalPage");
    else if (!toAnchor && !toPage)
        type->Value = QStringLiteral("Reference");
    else
        type->Value = QString::fromLatin1(!filled ? "Reference" : toAnchor ? "RemoteAnchor" : "RemotePage");
    return true;
}

} // namespace qv
