#pragma once
// The hyperlink of an element: either an anchor name others can link to or
// a link to a URL or to an anchor or page of this report.

#include "FormQVDialogBase.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace qv {

class TXMLAttribute;
class TXMLElement;

class TfrmHyperlinkDialog : public TfrmQVDialogBase
{
    Q_OBJECT

public:
    explicit TfrmHyperlinkDialog(QWidget *parent = nullptr);

    // Location of the link: 0 a URL, 1 an anchor within this report.
    enum { kLocationURL = 0, kLocationLocal = 1 };
    // The extra information of the link.
    enum { kExtraNone = 0, kExtraAnchor = 1, kExtraPage = 2 };

    // Enables the URL controls for location 0 only and chooses "Anchor
    // Name" when neither an anchor nor a page is chosen.
    void LocationClick();
    // Shows the notebook page of the chosen extra information.
    void ExtraClick();
    // Checks the fields; closes with OK when they pass, else tells what is
    // wrong and puts the focus on the field.
    void btnOKClick();

    QTabWidget *pcHyperlink = nullptr;
    QWidget *tsAnchor = nullptr;
    QWidget *tsHyperlink = nullptr;
    QLineEdit *edAnchorName = nullptr;
    QButtonGroup *rgHyperlinktype = nullptr;
    QRadioButton *rbURL = nullptr;
    QRadioButton *rbLocal = nullptr;
    QLabel *lblURL = nullptr;
    QLineEdit *edURL = nullptr;
    TDazurBitBtn *btnURL = nullptr;
    QButtonGroup *rgExtra = nullptr;
    QRadioButton *rbNone = nullptr;
    QRadioButton *rbAnchorName = nullptr;
    QRadioButton *rbPageNumber = nullptr;
    QStackedWidget *nbExtra = nullptr;
    QLineEdit *edAnchor = nullptr;
    QLineEdit *edPage = nullptr;
    TDazurBitBtn *btnClearLink = nullptr;
    TDazurBitBtn *btnHelp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Edits an element's hyperlink: the `hyperlinkType` attribute and the texts
// of its anchor name, reference, page and anchor expressions. On OK or
// "Clear Link" writes the type and the four texts and returns true; Cancel
// returns false. Returns false without a dialog when any of the five is
// missing. A reference that is one double-quoted literal is shown without
// its quotes and stored quoted again; any other reference is an expression
// and is kept as written.
bool EditHyperlink(TXMLAttribute *type, TXMLElement *anchorName, TXMLElement *reference, TXMLElement *page,
                   TXMLElement *anchor);

} // namespace qv
