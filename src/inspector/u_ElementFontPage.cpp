/*
 * Builds the dialog page for an element's font: a group with the name, size, style flags, colour
 * and embedding, and below it a preview. The constructor only creates and arranges the controls;
 * their values are set and read from outside through the public pointers. The preview has no
 * layout and follows its group through KeepPreviewInGroup.
 */
#include "u_ElementFontPage.h"

#include "u_ElementPageParts.h"
#include "u_FontUtils.h"
#include "u_SharedRegistry.h"
#include "u_ZQColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

TElementFontPage::TElementFontPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    gbFont = NewGroup(this, "gbFont", QStringLiteral("Font"));
    auto *grid = new QGridLayout(gbFont);
    edFontName = NewCombo(gbFont, "edFontName", true);
    // The combo is editable, so a font name that is in neither source can still be typed or
    // loaded.
    edFontName->addItems(ListFontNames(false, false) + SharedRegistry().ExtraFontNames);
    edFontSize = NewCombo(gbFont, "edFontSize", true);
    for (const char *size :
         {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
        edFontSize->addItem(QString::fromLatin1(size));
    // Typed and pasted text alike: digits only.
    edFontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edFontSize));
    cbBold = NewCheck(gbFont, "cbBold", QStringLiteral("&Bold"));
    cbItalic = NewCheck(gbFont, "cbItalic", QStringLiteral("&Italic"));
    cbUnderline = NewCheck(gbFont, "cbUnderline", QStringLiteral("&Underline"));
    cbStrikethrough = NewCheck(gbFont, "cbStrikethrough", QStringLiteral("S&trikethrough"));
    FontColor = NewColorPicker(gbFont, "Font Color", true);
    chkIsPdfEmbedded = NewCheck(gbFont, "chkIsPdfEmbedded", QStringLiteral("Embedded Font"));
    grid->addWidget(edFontName, 0, 0, 1, 2);
    grid->addWidget(edFontSize, 0, 2);
    grid->addWidget(cbBold, 1, 0);
    grid->addWidget(cbItalic, 1, 1);
    grid->addWidget(cbUnderline, 2, 0);
    grid->addWidget(cbStrikethrough, 2, 1);
    grid->addWidget(FontColor, 1, 2);
    grid->addWidget(chkIsPdfEmbedded, 2, 2);
    gbFontPreview = NewGroup(this, "gbFontPreview", QStringLiteral("Preview"));
    FontPreview = new TPaintPanel(gbFontPreview);
    // The group has no layout to ask the preview for a size, so without this minimum it could
    // shrink until the preview vanished.
    gbFontPreview->setMinimumSize(200, 110);
    layout->addWidget(gbFont);
    layout->addWidget(gbFontPreview);
    KeepPreviewInGroup(gbFontPreview, FontPreview);
}

} // namespace qv
